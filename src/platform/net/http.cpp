/*
 * send() checks the address, fills a Transfer and hands its easy handle to the shared multi
 * handle; poll() drives them all, matches each finished handle to its Transfer and then calls
 * back. libcurl holds raw pointers into a Transfer, so its handle leaves the multi handle before
 * the Transfer is destroyed, in poll() and cancel_all() alike. Nothing here locks, so one thread
 * must make all calls on an Http.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zb::net {

namespace {

struct CurlGlobal {
    CurlGlobal() { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~CurlGlobal() {
        if (ok) curl_global_cleanup();
    }
    bool ok = false;
};
bool curl_ready() {
    // Http's constructor calls this, so g is complete before the static Http in main() and is
    // destroyed after it: the global cleanup comes after the multi handle's.
    static CurlGlobal g;
    return g.ok;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool loopback_host(const std::string& host_in) {
    std::string host = lower(host_in);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1") return true;
    // 127.a.b.c, all four parts decimal numbers up to 255.
    int parts = 0;
    size_t i = 0;
    int first = -1;
    // The loop also runs at i == size, so a trailing dot yields an empty part and is refused:
    // "127.0.0.1." does not pass.
    while (i <= host.size()) {
        size_t j = host.find('.', i);
        if (j == std::string::npos) j = host.size();
        const std::string p = host.substr(i, j - i);
        // The limit of three digits also keeps stoi from throwing on a huge number.
        if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
        const int v = std::stoi(p);
        if (v > 255) return false;
        if (parts == 0) first = v;
        ++parts;
        i = j + 1;
        if (j == host.size()) break;
    }
    return parts == 4 && first == 127;
}

size_t on_write(char* ptr, size_t size, size_t n, void* user);

}  // namespace

// Splits the address with libcurl's own parser rather than a second one, whose idea of the host
// could differ from the one the transfer uses.
bool url_allowed(const std::string& url, std::string* why) {
    auto fail = [&](const char* w) {
        if (why) *why = w;
        return false;
    };
    if (!curl_ready()) return fail("libcurl unavailable");
    CURLU* u = curl_url();
    if (!u) return fail("libcurl unavailable");
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        curl_url_cleanup(u);
        return fail("malformed address");
    }
    char* scheme = nullptr;
    char* host = nullptr;
    // libcurl allocates these strings. They are copied before curl_free, and a part that can't be
    // read stays null and becomes an empty text.
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? lower(scheme) : "";
    const std::string h = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (h.empty()) return fail("no host");
    if (s == "https") ok = true;
    else if (s == "http") ok = loopback_host(h);
    if (!ok) return fail(s == "http" ? "plain http is only for loopback addresses" : "not an http(s) address");
    return true;
}

// Kept by unique_ptr so that its address holds while transfers_ grows or shrinks; on_write
// receives that address from libcurl.
struct Http::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Request req;
    Done done;
    LifeHandle owner;
    Response res;
    size_t max_answer = 0;
    bool too_large = false;
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {
size_t on_write(char* ptr, size_t size, size_t n, void* user) {
    auto* t = static_cast<Http::Transfer*>(user);
    const size_t bytes = size * n;
    // The body arrives in pieces, so the sum is tested each time; an answer of exactly max_answer
    // bytes still fits.
    if (t->res.body.size() + bytes > t->max_answer) {
        t->too_large = true;
        return 0;  // makes libcurl end the transfer with an error
    }
    t->res.body.append(ptr, bytes);
    return bytes;
}
}  // namespace

Http::Http() {
    if (curl_ready()) multi_ = curl_multi_init();
}

Http::~Http() {
    cancel_all();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

Http& Http::main() {
    static Http h;
    return h;
}

size_t Http::in_flight() const { return transfers_.size(); }

bool Http::send(Request req, Done done, LifeHandle owner) {
    if (!multi_ || !url_allowed(req.url)) return false;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return false;
    t->req = std::move(req);
    t->done = std::move(done);
    t->owner = std::move(owner);
    t->max_answer = t->req.max_answer;
    CURL* e = t->easy;
    // Refers to the request after its move into the Transfer, so the pointers given to libcurl
    // below last as long as the transfer does.
    const Request& r = t->req;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads a timeout of 0 as no limit, hence the floor: 0 becomes 100 ms. Connecting gets
    // at most 10 s of the total, so 15 s gives 10000 ms here and 3 s gives 3000.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.1, r.timeout) * 1000));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(0.1, std::min(r.timeout, 10.0)) * 1000));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    for (const std::string& h : r.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    // libcurl would otherwise wait for a "100 Continue" before sending a larger body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // libcurl doesn't copy the body, so it must stay unchanged in the Transfer until the end.
        // The explicit size allows zero bytes in it.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // On failure the local t frees the handle and the headers, and `done` is dropped uncalled.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return false;
    transfers_.push_back(std::move(t));
    ++started_;
    return true;
}

void Http::poll() {
    if (!multi_ || transfers_.empty()) return;
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    // Holds finished transfers outside transfers_, so a callback may call send() or cancel_all()
    // without disturbing the loop or the Response it is reading. A cancel_all() from a callback
    // doesn't stop the rest of this batch.
    std::vector<std::unique_ptr<Transfer>> ended;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [e](const auto& t) { return t->easy == e; });
        if (it == transfers_.end()) continue;
        Transfer& t = **it;
        const CURLcode rc = msg->data.result;
        if (rc == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            // A 404 or 500 also counts as transport_ok; callers must look at status as well.
            t.res.transport_ok = true;
            t.res.status = status;
        } else {
            t.res.transport_ok = false;
            t.res.status = 0;
            // Drops a partial body so that the callback can't take it for a whole answer.
            t.res.body.clear();
            t.res.error = t.too_large ? "answer too large" : curl_easy_strerror(rc);
        }
        // What msg points to doesn't survive this call, which is why e and the result code were
        // copied out first.
        curl_multi_remove_handle(m, e);
        ended.push_back(std::move(*it));
        transfers_.erase(it);
    }
    // Callbacks last: one may start new requests.
    for (auto& t : ended)
        if (t->done && t->owner.ok()) t->done(t->res);
}

void Http::close_idle() {
    // The kept connections live in the multi handle, so replacing it closes them; with transfers
    // still attached, this does nothing.
    if (!multi_ || !transfers_.empty()) return;
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = curl_multi_init();
}

void Http::cancel_all() {
    if (!multi_) return;
    for (auto& t : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
}

}  // namespace zb::net
