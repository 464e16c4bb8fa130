/*
 * Performs one HTTP transfer with libcurl and writes the wanted bytes into the partial file.
 * RunHttpAttempt drives a multi handle in a loop on the calling thread, while curl calls back into
 * a Response that reads the headers, judges the status and cuts the body to the wanted range. When
 * the writer refuses data, curl itself reports just a write error, so the Response keeps the real
 * reason and is asked first at the end. Another thread can cut a wait short through
 * WakeHttpAttempt while the handle is published.
 */
#include "engine/java/http_attempt.h"

#include "engine/base/scope_exit.h"
#include "engine/java/download_helper.h"
#include "engine/java/speed_limit.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace Engine::Java {
namespace {

using namespace DownloadHelper;

constexpr long kMaxRedirects = 8;
constexpr int kWaitMilliseconds = 200;
constexpr int kPausedWaitMilliseconds = 10;

void InitCurl() {
    static std::once_flag once;
    // Concurrent downloads may arrive here together; the flag lets one initialise curl while the
    // others wait.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsFullDisk(int code) {
    return code == ENOSPC || code == EDQUOT || code == EFBIG;
}

/// What one response has shown so far. Its fields belong to the attempt's thread.
struct Response {
    const HttpAttempt& attempt;
    CURL* easy = nullptr;
    std::optional<std::int64_t> rangeStart; ///< From "Content-Range" of the last response.
    bool decided = false;                   ///< Whether the body of the last response was judged.
    std::int64_t skip = 0;                  ///< Bytes of the body before the wanted ones.
    std::int64_t written = 0;
    std::int32_t failure = kNone;
    bool wholeSource = false; ///< Whether the server sent the whole source in place of the range.
    bool cutShort = false;    ///< Whether the rest of such a body was refused once the wanted bytes were in.
    bool paused = false;

    long Status() const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    /// Whether the body of this response can fill the file; else `failure` tells why not.
    bool Judge() {
        const long status = Status();
        if (status == 404 || status == 410) {
            failure = kMissingFile;
        } else if (status == 206) {
            // A part that starts elsewhere than asked would be written in the wrong place.
            if (rangeStart != attempt.sourceOffset) failure = kNetError;
        } else if (status == 200) {
            // A server that ignores the range sends the whole source: the wanted bytes are cut out of it.
            skip = attempt.sourceOffset;
            wholeSource = true;
        } else {
            failure = kNetError;
        }
        return failure == kNone;
    }

    std::size_t Write(const char* data, std::size_t size) {
        if (!decided) {
            decided = true;
            // Taking 0 bytes of a body makes curl stop the transfer; Judge has already stored the
            // reason in failure.
            if (!Judge()) return 0;
        }
        // This must come before anything is consumed: after a pause, curl delivers the same bytes
        // again. The status is not judged a second time, since decided stays set.
        if (*attempt.speedLimited && !SpeedLimit::Shared().Take(size)) {
            paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        std::string_view body(data, size);
        // With a skip of 100 and chunks of 64 bytes, the first chunk is dropped whole and leaves
        // 36; the second loses 36 bytes and keeps 28.
        const auto skipped = static_cast<std::size_t>(std::min<std::int64_t>(skip, static_cast<std::int64_t>(size)));
        skip -= static_cast<std::int64_t>(skipped);
        body.remove_prefix(skipped);
        // Never negative, because no write takes more than the room left.
        const auto room = static_cast<std::size_t>(attempt.want - written);
        const std::string_view fits = body.substr(0, std::min(room, body.size()));
        try {
            attempt.partial->WriteAt(attempt.have + written, AsBytes(fits));
        } catch (const IoError& error) {
            failure = IsFullDisk(error.Code()) ? kHardDiskFull : kIOException;
            return 0;
        }
        written += static_cast<std::int64_t>(fits.size());
        attempt.received->fetch_add(static_cast<std::int64_t>(fits.size()));
        if (fits.size() < body.size()) {
            if (wholeSource && attempt.rangeOfSource) {
                // The wanted bytes are complete, so stopping here is a success although curl will
                // report a write error.
                cutShort = true;
            } else {
                // The source is longer than the caller said: it is not the file that was asked for.
                failure = kException;
            }
            return 0;
        }
        // Skipped bytes count as taken too; a smaller number would make curl stop the transfer.
        return size;
    }

    void Header(std::string_view line) {
        // Each status line opens a new response, as after a redirect, so what the previous one
        // said no longer applies.
        if (line.starts_with("HTTP/")) {
            rangeStart.reset();
            decided = false;
            return;
        }
        constexpr std::string_view kRange = "content-range:";
        // Header names may come in any case, so the line is lowered for the comparison; kRange
        // itself must stay in lower case.
        if (line.size() < kRange.size() || !std::equal(kRange.begin(), kRange.end(), line.begin(), [](char a, char b) {
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            return;
        }
        line.remove_prefix(kRange.size());
        // The first number is the start: "bytes 140-199/1000" gives 140.
        const auto digits = line.find_first_of("0123456789");
        if (digits == std::string_view::npos) return;
        std::int64_t start = 0;
        const auto [end, error] = std::from_chars(line.data() + digits, line.data() + line.size(), start);
        if (error == std::errc()) rangeStart = start;
    }
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* response) {
    return static_cast<Response*>(response)->Write(data, size * count);
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* response) {
    static_cast<Response*>(response)->Header(std::string_view(data, size * count));
    return size * count;
}

// Failures tied to the URL, its redirects or the certificates become kException; the rest,
// timeouts and lost connections included, become kNetError.
std::int32_t Classify(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return kException;
    default:
        return kNetError;
    }
}

} // namespace

void WakeHttpAttempt(void* multi) {
    // curl allows this call from another thread, but the handle must stay alive during it, which
    // is up to the caller's locking.
    if (multi) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

std::int32_t RunHttpAttempt(const HttpAttempt& attempt) {
    InitCurl();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!easy || !multi) return kException;

    Response response{.attempt = attempt, .easy = easy.get()};
    // The end of an HTTP range is inclusive: offset 140 with 60 wanted bytes gives "140-199".
    const std::string range =
        std::to_string(attempt.sourceOffset) + "-" + std::to_string(attempt.sourceOffset + attempt.want - 1);
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, attempt.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(attempt.stallSeconds));
    // Together with the next option, this ends a transfer that stays below one byte per second for
    // stallSeconds.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(attempt.stallSeconds));
    curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response);
    curl_multi_add_handle(multi.get(), handle);
    attempt.publishWaker(multi.get());
    // Declared after both handles, so it runs before they are freed: the waker is withdrawn first,
    // then the easy handle leaves the multi handle.
    const ScopeExit leave([&] {
        attempt.publishWaker(nullptr);
        curl_multi_remove_handle(multi.get(), handle);
    });

    int running = 1;
    while (running > 0) {
        if (attempt.abort->load()) return -1;
        if (response.paused && SpeedLimit::Shared().HasBudget()) {
            // Cleared before the call, since curl may run the writer inside curl_easy_pause and
            // the writer may pause again at once.
            response.paused = false;
            curl_easy_pause(handle, CURLPAUSE_CONT);
        }
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) return kException;
        if (running == 0) break;
        // No socket event announces new budget, so a paused transfer looks again after 10 ms;
        // otherwise data or a wake-up ends the wait before its 200 ms are over.
        curl_multi_poll(multi.get(), nullptr, 0, response.paused ? kPausedWaitMilliseconds : kWaitMilliseconds,
                        nullptr);
    }
    // Catches an abort that arrived during the last step of the transfer.
    if (attempt.abort->load()) return -1;

    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    // The order matters: a refusal and a body cut short both end in a curl error, so they must be
    // told apart before code is looked at.
    if (response.failure != kNone) return response.failure;
    if (response.cutShort) return kNone;
    if (code != CURLE_OK) return Classify(code);
    // A body that is empty never reaches the writer, so the status is judged here too.
    if (!response.decided && !response.Judge()) return response.failure;
    // A body that ended early is a network error; the bytes written so far stay in the file for a
    // later attempt to resume.
    return response.written == attempt.want ? kNone : kNetError;
}

} // namespace Engine::Java
