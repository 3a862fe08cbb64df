// The backend's calls as the server's tests make them: a client on the server's port, the access
// key and a session token as headers, answers read as JSON, a device identified, an entry's body.
#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/http_client.h"
#include "support/server_run.h"

namespace testsupport {

using nlohmann::json;

struct Answer {
    int status = 0;
    json body;
    std::string retry_after;
};

class Api {
public:
    explicit Api(int port) : cli_("127.0.0.1", port) {
        cli_.set_connection_timeout(5);
        cli_.set_read_timeout(10);
    }
    Answer call(const std::string& method, const std::string& path, const std::string& body,
                const httplib::Headers& headers) {
        httplib::Result r = method == "GET"     ? cli_.Get(path.c_str(), headers)
                            : method == "POST"  ? cli_.Post(path.c_str(), headers, body, "application/json")
                            : method == "PATCH" ? cli_.Patch(path.c_str(), headers, body, "application/json")
                                                : cli_.Delete(path.c_str(), headers);
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.body = json::parse(r->body, nullptr, false);
        a.retry_after = r->get_header_value("Retry-After");
        return a;
    }
    static httplib::Headers with(const std::string& key, const std::string& token = "") {
        httplib::Headers h{{"X-Backend-Key", key}};
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return h;
    }
    // Identifies a device; its token and secret.
    std::pair<std::string, std::string> identify(const std::string& device, const std::string& secret = "") {
        json b = {{"service", "torvane"}, {"device", device}};
        if (!secret.empty()) b["secret"] = secret;
        Answer a = call("POST", "/backend/identify", b.dump(), with(ServerRun::KEY));
        if (a.status != 200) return {"", ""};
        return {a.body.value("token", ""), a.body.value("secret", "")};
    }

private:
    httplib::Client cli_;
};

inline json entry(json score, const std::string& name = "رضا") {
    return {{"score", score},
            {"properties", {{"name", name}, {"car", "paykan"}, {"city", "tehran"}, {"time", "61"}, {"stars", "3"}}}};
}

}  // namespace testsupport
