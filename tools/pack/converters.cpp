#include "pack/pack.h"

namespace Tarn::Pack {

std::vector<Converter> DefaultConverters() {
    // Each entry names a file of the content folder and the function that makes what the package holds instead. The
    // settings records, written in JSON, join here once their binary writer exists.
    return {};
}

} // namespace Tarn::Pack
