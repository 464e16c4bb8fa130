#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

/// A static file server on 127.0.0.1 for download tests, with byte ranges, and faults that a test switches per file.
/// It counts the body bytes it sends for each file. Its own threads serve; the methods may be called from any thread.
class ContentServer {
public:
    enum class Fault {
        None,
        NotFound,     ///< 404.
        ServerError,  ///< 500.
        CutMidBody,   ///< The connection closes after half of the body.
        Stall,        ///< A few bytes, then nothing until the fault is cleared or the server stops.
        IgnoreRange,  ///< The whole file with 200, whatever range was asked.
        RedirectFile, ///< 302 to a file: address.
    };

    ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;
    ~ContentServer();

    /// "http://127.0.0.1:PORT".
    const std::string& Url() const { return url_; }

    /// An address on which nothing listens.
    static std::string DeadUrl();

    /// Serves `bytes` under "/" + `name`.
    void Put(std::string_view name, std::string bytes);

    /// Serves a file of the disk under "/" + `name`, read as it is sent.
    void PutFile(std::string_view name, const std::string& path);

    /// Serves every file of a folder by its path in it.
    void PutFolder(const std::string& folder);

    void SetFault(std::string_view name, Fault fault);

    /// Body bytes sent for a file so far, and the requests for it.
    std::int64_t BytesSent(std::string_view name) const;
    int Requests(std::string_view name) const;

    /// Where each request for a file asked to start, in the order of the requests; 0 without a range.
    std::vector<std::int64_t> RangeStarts(std::string_view name) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::string url_;
};

} // namespace Testing
