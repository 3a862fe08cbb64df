#pragma once
// A transport that keeps every request until the test answers it, and a client around it with
// a fresh profile in a temporary folder; deferred calls wait in a queue the test runs.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/name_rules.h"
#include "data/save.h"
#include "platform/core/files.h"
#include "services/online.h"

struct FakeTransport : zb::OnlineTransport {
    struct Pending {
        zb::OnlineRequest req;
        std::function<void(const zb::OnlineReply&)> done;
    };
    std::deque<Pending> queue;
    std::vector<zb::OnlineRequest> sent;
    bool refuse = false;
    bool send(const zb::OnlineRequest& req, std::function<void(const zb::OnlineReply&)> done) override {
        if (refuse) return false;
        sent.push_back(req);
        queue.push_back({req, std::move(done)});
        return true;
    }
    // The path of a request (the address without the base).
    static std::string path(const zb::OnlineRequest& r) {
        const size_t p = r.url.find("/v1/");
        return p == std::string::npos ? r.url : r.url.substr(p);
    }
    size_t count(const std::string& p) const {
        size_t n = 0;
        for (const auto& r : sent)
            if (path(r) == p) ++n;
        return n;
    }
    // Answers the oldest request.
    zb::OnlineRequest answer(int status, const std::string& body, bool transport_ok = true) {
        EXPECT_FALSE(queue.empty());
        if (queue.empty()) return {};
        Pending p = std::move(queue.front());
        queue.pop_front();
        zb::OnlineReply rep;
        rep.transport_ok = transport_ok;
        rep.status = transport_ok ? status : 0;
        rep.body = body;
        p.done(rep);
        return p.req;
    }
};

struct OnlineTest : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<zb::Save> save;
    FakeTransport net;
    std::deque<std::function<void()>> deferred;
    std::vector<std::pair<double, std::function<void()>>> timers;
    std::vector<std::string> money;
    bool backend_on = false;
    std::function<void(std::function<void(std::optional<std::vector<std::pair<std::string, std::string>>>)>)>
        live_config;
    std::unique_ptr<zb::Online> online;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("zb_online_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        zb::files::set_user_dir(dir.string());
        zb::NameRules::set_extra({}, {}, false);
        zb::SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        save = std::make_unique<zb::Save>(so);
        save->start({});
        save->cash = 1000;
        save->save();
        make_client();
    }
    void make_client() {
        zb::Online::Deps d;
        d.save = save.get();
        d.transport = &net;
        d.device_key = [] { return std::string("dev_test"); };
        d.backend_on = [this] { return backend_on; };
        d.live_config = [this](auto cb) {
            if (live_config) live_config(std::move(cb));
            else cb(std::nullopt);
        };
        d.money = [this](const std::string& flow, int64_t n, const std::string& type, const std::string& id) {
            money.push_back(flow + ":" + std::to_string(n) + ":" + type + ":" + id);
        };
        d.defer = [this](std::function<void()> fn) { deferred.push_back(std::move(fn)); };
        d.after = [this](double s, std::function<void()> fn) { timers.emplace_back(s, std::move(fn)); };
        online = std::make_unique<zb::Online>(std::move(d));
        online->url = "http://127.0.0.1:9";
    }
    void TearDown() override {
        online.reset();
        save.reset();
        zb::NameRules::set_extra({}, {}, false);
        std::filesystem::remove_all(dir);
    }
    void run_deferred() {
        while (!deferred.empty()) {
            auto fn = std::move(deferred.front());
            deferred.pop_front();
            fn();
        }
    }
    void register_ok(const std::string& token = "tok1") { net.answer(200, R"({"token":")" + token + R"("})"); }
};
