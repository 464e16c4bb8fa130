#include "http/error_type.h"

namespace Tarn::Framework::Http::NuvraHttpDownloader {

std::string ToString(ErrorType error) {
    switch (error) {
    case ErrorType::None:
        return "None";
    case ErrorType::NetError:
        return "NetError";
    case ErrorType::IOException:
        return "IOException";
    case ErrorType::Exception:
        return "Exception";
    case ErrorType::CombineFile:
        return "CombineFile";
    case ErrorType::MissingFile:
        return "MissingFile";
    case ErrorType::HardDiskFull:
        return "HardDiskFull";
    case ErrorType::MD5Error:
        return "MD5Error";
    }
    return std::to_string(static_cast<std::int32_t>(error));
}

} // namespace Tarn::Framework::Http::NuvraHttpDownloader
