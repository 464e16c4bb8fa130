/*
 * Runs an HTTP server on a free loopback port and answers each GET from a map of named entries,
 * either bytes in memory or files on the disk. Requests arrive on the server's own threads while a
 * test changes entries and reads counts from its thread, so both sides take the one mutex in the
 * shared state. A stalled response sleeps on the condition variable until its fault changes or the
 * server stops. The constructor returns only once the thread listens or has given up, and the
 * destructor wakes sleepers before it joins.
 */
#include "support/content_server.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace Testing {

struct ContentServer::State {
    struct Entry {
        // Put swaps this pointer and never alters the string, so a response under way keeps the
        // body it began with.
        std::shared_ptr<const std::string> bytes;
        std::string path; ///< Of a file served from the disk.
        Fault fault = Fault::None;
        // Counted in Serve or in a content provider, not measured at the socket.
        std::int64_t sent = 0;
        int requests = 0;
        std::vector<std::int64_t> starts;
    };

    // Guards `files` and `stopping`.
    mutable std::mutex mutex;
    // Notified after a fault changes or `stopping` is set.
    std::condition_variable changed;
    std::atomic<bool> listened = false; ///< The listening ended, or never began.
    // The transparent comparator lets a string_view be looked up without making a string.
    std::map<std::string, Entry, std::less<>> files;
    bool stopping = false;
    httplib::Server server;
    std::thread thread;

    void Serve(const httplib::Request& request, httplib::Response& response);
};

namespace {

/// The body length of a response to `request` for a file of `size` bytes, as the server will cut it.
std::int64_t SentLength(const httplib::Request& request, std::int64_t size) {
    // No range, or several at once, counts as the whole file.
    if (request.ranges.size() != 1) return size;
    auto [first, last] = request.ranges[0];
    // A suffix range has a negative first and its length in last: the final 500 bytes of a
    // 300-byte file are 300.
    if (first < 0) return std::min<std::int64_t>(last, size);
    // An open end is negative. From 100 in a file of 1000, last becomes 999 and the length 900;
    // from 1200 the result would be -200, which is raised to 0.
    if (last < 0 || last >= size) last = size - 1;
    return std::max<std::int64_t>(last - first + 1, 0);
}

} // namespace

// The lock is held until this returns. The content providers set here run later, while the body is
// written, so they can take the mutex themselves.
void ContentServer::State::Serve(const httplib::Request& request, httplib::Response& response) {
    // Names are kept without the leading slash: "/a/b" looks up "a/b".
    const std::string name = request.path.substr(1);
    std::unique_lock lock(mutex);
    const auto found = files.find(name);
    if (found == files.end()) {
        response.status = 404;
        return;
    }
    Entry& entry = found->second;
    // A path wins over bytes, and this branch returns before the fault is looked at, so faults act
    // only on entries served from memory.
    if (!entry.path.empty()) {
        ++entry.requests;
        // A suffix range has a negative first and is noted as 0, like a request without a range.
        entry.starts.push_back(request.ranges.size() == 1 && request.ranges[0].first > 0 ? request.ranges[0].first : 0);
        const std::string path = entry.path;
        const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
        entry.sent += SentLength(request, static_cast<std::int64_t>(size));
        // The provider is stored in a copyable std::function and a stream cannot be copied, so the
        // copies share one, which closes with the last of them.
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        response.set_content_provider(size, "application/octet-stream",
                                      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          // At most 1 MiB goes out per call; the server calls
                                          // again with the next offset until the length is
                                          // reached.
                                          std::vector<char> block(std::min<std::size_t>(length, 1 << 20));
                                          file->seekg(static_cast<std::streamoff>(offset));
                                          file->read(block.data(), static_cast<std::streamsize>(block.size()));
                                          sink.write(block.data(), static_cast<std::size_t>(file->gcount()));
                                          // False ends the response when nothing more can be read,
                                          // for example because the file has shrunk; true would
                                          // make the server ask again for ever.
                                          return file->gcount() > 0;
                                      });
        return;
    }
    ++entry.requests;
    entry.starts.push_back(request.ranges.size() == 1 && request.ranges[0].first > 0 ? request.ranges[0].first : 0);
    // Holds the bytes for the providers, which outlive the lock; a Put in between only replaces
    // the entry's own pointer.
    const std::shared_ptr<const std::string> bytes = entry.bytes;
    const auto size = static_cast<std::int64_t>(bytes->size());
    switch (entry.fault) {
    case Fault::NotFound:
        response.status = 404;
        return;
    case Fault::ServerError:
        response.status = 500;
        return;
    case Fault::RedirectFile:
        response.set_redirect("file:///etc/hostname");
        return;
    case Fault::IgnoreRange:
        // The range is forgotten, so that the whole file goes with 200.
        const_cast<httplib::Request&>(request).ranges.clear();
        entry.sent += size;
        response.status = 200;
        response.set_content(*bytes, "application/octet-stream");
        return;
    case Fault::CutMidBody:
    case Fault::Stall: {
        const Fault fault = entry.fault;
        response.set_content_provider(
            static_cast<std::size_t>(size), "application/octet-stream",
            [this, bytes, fault, name](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Of 1000 bytes a stall sends 16 and a cut 500. A stalled body of 16 bytes or
                // fewer goes out whole but still waits below.
                const std::size_t part = fault == Fault::Stall ? std::min<std::size_t>(length, 16) : length / 2;
                sink.write(bytes->data() + offset, part);
                // Taken only after the write, which may block on a slow client and would hold up
                // each other user of the state.
                std::unique_lock lock(mutex);
                files[name].sent += static_cast<std::int64_t>(part);
                // False makes the server drop the connection with the body short of its announced
                // length.
                if (fault != Fault::Stall) return false;
                // A stalled server that recovers sends the rest.
                changed.wait(lock, [&] { return stopping || files[name].fault != Fault::Stall; });
                if (stopping) return false;
                files[name].sent += static_cast<std::int64_t>(length - part);
                // The rest is already counted, so the write needs no lock.
                lock.unlock();
                sink.write(bytes->data() + offset + part, length - part);
                return true;
            });
        return;
    }
    case Fault::None:
        break;
    }
    // The whole body is set below and the server cuts the range out of it, so the count has to
    // work out the cut by itself.
    entry.sent += SentLength(request, size);
    response.set_content(*bytes, "application/octet-stream");
}

ContentServer::ContentServer() : state_(std::make_shared<State>()) {
    // The handler holds a plain pointer because the state owns the server that owns the handler; a
    // shared_ptr here would be a cycle that never frees the state.
    state_->server.Get(".*", [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        state->Serve(request, response);
    });
    const int port = state_->server.bind_to_any_port("127.0.0.1");
    url_ = "http://127.0.0.1:" + std::to_string(port);
    // The port is bound before the thread starts, so the address is already known when listening
    // begins.
    state_->thread = std::thread([state = state_.get()] {
        state->server.listen_after_bind();
        // Reached when listening ends or fails at once; it lets the constructor's wait finish in
        // the second case.
        state->listened = true;
    });
    // A server that is stopped before its thread listens does not notice, and its thread then waits for ever.
    while (!state_->server.is_running() && !state_->listened) std::this_thread::yield();
}

ContentServer::~ContentServer() {
    {
        // Set under the mutex, so that a stalled provider cannot check the flag, miss the
        // notification and then sleep on.
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    // Has to come before the join: the listening thread waits for its workers, and a stalled one
    // would never finish.
    state_->changed.notify_all();
    state_->server.stop();
    state_->thread.join();
}

// The port is left 0, so bind picks a free one and getsockname tells which. The socket never
// listens and is closed, so connections are refused unless another program takes the port.
std::string ContentServer::DeadUrl() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// Replaces only the bytes; the fault, the counts and any path of the name stay.
void ContentServer::Put(std::string_view name, std::string bytes) {
    const std::lock_guard lock(state_->mutex);
    state_->files[std::string(name)].bytes = std::make_shared<const std::string>(std::move(bytes));
}

void ContentServer::PutFile(std::string_view name, const std::string& path) {
    const std::lock_guard lock(state_->mutex);
    state_->files[std::string(name)].path = path;
}

void ContentServer::PutFolder(const std::string& folder) {
    // Reads the files now, so later changes on the disk are not served. A file "sub/a.txt" in the
    // folder gets that name, with forward slashes on any platform.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        Put(std::filesystem::relative(entry.path(), folder).generic_string(), content.str());
    }
}

// Makes the entry if the name is new, so a fault can be set before the bytes are put.
void ContentServer::SetFault(std::string_view name, Fault fault) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->files[std::string(name)].fault = fault;
    }
    state_->changed.notify_all();
}

std::int64_t ContentServer::BytesSent(std::string_view name) const {
    const std::lock_guard lock(state_->mutex);
    // Looks up without operator[], so that asking about an unknown name does not create an entry.
    const auto found = state_->files.find(name);
    return found == state_->files.end() ? 0 : found->second.sent;
}

std::vector<std::int64_t> ContentServer::RangeStarts(std::string_view name) const {
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->files.find(name);
    return found == state_->files.end() ? std::vector<std::int64_t>() : found->second.starts;
}

int ContentServer::Requests(std::string_view name) const {
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->files.find(name);
    return found == state_->files.end() ? 0 : found->second.requests;
}

} // namespace Testing

// The system's server library is built without the thread sanitizer, which therefore cannot see its own ordering and
// reports races between its threads. Only the test server runs that library.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\ncalled_from_lib:libcpp-httplib.so\n";
}
