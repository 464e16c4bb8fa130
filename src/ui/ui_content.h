#pragma once

/// What the interface framework brings into a program before its windows load: the engine's interface types and the
/// framework's own components by name, for window templates, and the framework's shaders: "UI/UIBlurLayer",
/// "UI/Unlit/Transparent", and "UI/EmojiText", which shows an emoji text's squares from the texture "_EmojiTex". Called
/// once on the main thread, before the first window template loads.
namespace Tarn::Framework::UI {

void RegisterUiContent();

} // namespace Tarn::Framework::UI
