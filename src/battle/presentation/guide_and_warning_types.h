#pragma once

namespace pell::ruk {

/// Makes the monster warnings, the tutorial mask, the finger guide and the text list known by name, for scenes and
/// templates.
void RegisterGuideAndWarningTypes();

} // namespace pell::ruk
