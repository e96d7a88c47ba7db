// The online side against a server of the test's own on a loopback address: what may be
// fetched and how, the online settings file, list updates and additions, and Steam's Web API.
// Every account and key here is made up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <nlohmann/json.hpp>

#include "alerts_unit.h"
#include "console_unit.h"
#include "faces_unit.h"
#include "fake_clock.h"
#include "files.h"
#include "history_unit.h"
#include "http.h"
#include "http_server.h"
#include "list_folder.h"
#include "list_updates_unit.h"
#include "marks_unit.h"
#include "old_history.h"
#include "picture.h"
#include "picture_files.h"
#include "players_unit.h"
#include "preferences.h"
#include "preferences_unit.h"
#include "session.h"
#include "steam_unit.h"
#include "trust_unit.h"
#include "waves_unit.h"
#include "words.h"
#include "workflow.h"

namespace fs = std::filesystem;
using testing_http::Request;
using testing_http::Response;
using testing_http::Server;

namespace {

constexpr std::int64_t DAY = 1765800000;  // 2025-12-15
const std::string KEY = "0123456789ABCDEF0123456789ABCDEF";

http::Reply fetch(const std::string& url, const http::Limits& limits = {},
                  const std::string& etag = {}) {
    const std::atomic<bool> cancel{false};
    return http::get({url, etag, {}}, cancel, limits);
}

TEST(Http, OnlyHttpsOrLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/list.json", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"http://127.0.0.1:8080/a", true},
        {"http://127.1.2.3/", true},
        {"http://localhost/", true},
        {"http://[::1]:99/", true},
        {"http://example.com/list.json", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://128.0.0.1/", false},
        {"ftp://example.com/list.json", false},
        {"file:///etc/passwd", false},
        {"example.com/list.json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(http::allowed(c.url), c.allowed) << c.url;
    }
    // What is shown of an address never holds its query, where a key goes.
    EXPECT_EQ(http::readable_url("https://user:pw@api.example.com/x/?key=" + KEY + "&steamids=1#f"),
              "https://api.example.com/x/");
}

// A redirect never goes from a secure address to a plain one, nor, where the address holds a
// secret, to another scheme, host or port; and a place is named even where its address is not.
TEST(Http, RedirectsAreRefusedForWhatTheyWouldGiveAway) {
    const Message not_https(Code::RedirectNotHttps);
    const Message elsewhere(Code::RedirectElsewhere);
    const struct {
        const char* from;
        const char* to;
        bool same_host;
        std::optional<Message> refused;
    } cases[] = {
        {"https://a.example/x", "https://b.example/y", false, std::nullopt},
        {"https://a.example/x", "http://a.example/x", false, not_https},
        {"https://a.example/x", "http://a.example/x", true, not_https},
        {"https://a.example/x", "https://b.example/x", true, elsewhere},
        {"https://a.example/x", "https://a.example:444/x", true, elsewhere},
        {"https://a.example/x", "https://A.EXAMPLE:443/y?z", true, std::nullopt},
        {"http://127.0.0.1:8/", "https://127.0.0.1:8/", true, elsewhere},
        {"http://127.0.0.1:8/", "http://localhost:8/", false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(http::redirect_refusal(c.from, c.to, c.same_host), c.refused)
            << c.from << " -> " << c.to;
    }
    EXPECT_EQ(http::readable_host("https://API.example.com/x?key=1"), Arg("api.example.com"));
    EXPECT_EQ(http::readable_host("file:///etc/passwd"), Arg(Message(Code::ServerUnnamed)));
    EXPECT_EQ(http::readable_url("not an address"), "");
    EXPECT_EQ(http::readable_address("not an address"), Arg(Message(Code::UnreadableAddress)));
}

// Replies and every way a fetch fails, each told by a message that names no query.
TEST(Http, RepliesAndFailures) {
    const int other = testing_http::closed_port();
    Server server([other](const Request& r) {
        Response out;
        if (r.target == "/list") {
            if (r.headers.count("if-none-match") && r.headers.at("if-none-match") == "\"v1\"") {
                out.status = 304;
                return out;
            }
            out.headers = {{"ETag", "\"v1\""}, {"Last-Modified", "Mon, 14 Dec 2026 10:00:00 GMT"}};
            out.body = "hello";
        } else if (r.target == "/big") {
            out.body = std::string(5000, 'x');
        } else if (r.target == "/endless") {
            out.body = std::string(1000, 'x');
            out.endless = true;
        } else if (r.target == "/slow?key=" + KEY) {
            out.delay = std::chrono::milliseconds(1500);
        } else if (r.target.rfind("/hop/", 0) == 0) {
            const int n = std::stoi(r.target.substr(5));
            out.status = 302;
            out.headers = {{"Location", n == 0 ? "/list" : "/hop/" + std::to_string(n - 1)}};
        } else if (r.target == "/away") {
            out.status = 301;
            out.headers = {{"Location", "http://example.com/list.json"}};
        } else if (r.target == "/elsewhere") {
            out.status = 302;
            out.headers = {
                {"Location", "http://127.0.0.1:" + std::to_string(other) + "/list?key=" + KEY}};
        } else {
            out.status = 404;
        }
        return out;
    });
    http::Reply r = fetch(server.url("/list"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.etag, "\"v1\"");
    EXPECT_EQ(r.last_modified, "Mon, 14 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(fetch(server.url("/list"), {}, "\"v1\"").status, 304);
    EXPECT_EQ(http::failure(fetch(server.url("/list"), {}, "\"v1\"")), Message());
    EXPECT_EQ(http::failure(fetch(server.url("/nothing"))), Message(Code::HttpStatus, {404}));

    http::Limits small;
    small.max_bytes = 1000;
    EXPECT_EQ(fetch(server.url("/big"), small).fault, http::Fault::TooLarge);
    r = fetch(server.url("/endless"), small);
    EXPECT_EQ(r.fault, http::Fault::TooLarge);
    EXPECT_EQ(r.why, Message(Code::ReplyLargerThanBytes, {1000}));
    EXPECT_EQ(http::failure(r), r.why);
    small.max_bytes = std::size_t{3} << 20;
    r = fetch(server.url("/endless"), small);
    EXPECT_EQ(r.why, Message(Code::ReplyLargerThanMiB, {3}));

    http::Limits quick;
    quick.total = std::chrono::milliseconds(300);
    r = fetch(server.url("/slow?key=" + KEY), quick);
    EXPECT_EQ(r.fault, http::Fault::Timeout);
    EXPECT_EQ(r.why, Message(Code::NoReplyWithinMilliseconds, {"127.0.0.1", 300}));
    quick.total = std::chrono::seconds(1);
    EXPECT_EQ(fetch(server.url("/slow?key=" + KEY), quick).why,
              Message(Code::NoReplyWithinSeconds, {"127.0.0.1", 1}));

    // Five redirects are followed, a sixth is not; none to a plain address elsewhere, which is
    // never asked.
    EXPECT_EQ(fetch(server.url("/hop/4")).body, "hello");
    r = fetch(server.url("/hop/5"));
    EXPECT_EQ(r.fault, http::Fault::TooManyRedirects);
    EXPECT_EQ(r.why, Message(Code::TooManyRedirects, {5}));
    r = fetch(server.url("/away"));
    EXPECT_EQ(r.fault, http::Fault::NotAllowed);
    EXPECT_EQ(r.why, Message(Code::NotHttps, {"http://example.com/list.json"}));
    EXPECT_EQ(fetch("example.com/list.json").why,
              Message(Code::NotHttps, {Message(Code::UnreadableAddress)}));
    // Where the address holds a secret, a redirect elsewhere is refused, and named without it.
    http::Limits same_host;
    same_host.same_host = true;
    r = fetch(server.url("/elsewhere"), same_host);
    EXPECT_EQ(r.fault, http::Fault::NotAllowed);
    EXPECT_EQ(r.why,
              Message(Code::RedirectRefused, {"http://127.0.0.1:" + std::to_string(other) + "/list",
                                              Message(Code::RedirectElsewhere)}));

    // The server speaks no TLS: the secure connection fails, and is never taken for a reply.
    r = fetch("https://127.0.0.1:" + std::to_string(server.port()) + "/list");
    EXPECT_EQ(r.fault, http::Fault::Tls);
    ASSERT_EQ(r.why.code, Code::TlsFailed);
    EXPECT_EQ(r.why.args.at(0), Arg("127.0.0.1"));  // and libcurl's words after it
    r = fetch("http://127.0.0.1:" + std::to_string(testing_http::closed_port()) + "/");
    EXPECT_EQ(r.fault, http::Fault::NoConnection);
    EXPECT_EQ(r.why, Message(Code::NoConnection, {"127.0.0.1"}));

    const std::atomic<bool> cancelled{true};
    r = http::get({server.url("/list"), {}, {}}, cancelled);
    EXPECT_EQ(r.fault, http::Fault::Cancelled);
    EXPECT_EQ(r.why, Message(Code::FetchStopped));
}

class Online : public Workflow {};

std::string published(const std::string& url, const std::string& players) {
    return R"({"file_info": {"title": "Example list", "update_url": ")" + url +
           R"("}, "players": [)" + players + "]}";
}

const std::string ENTRY_1 = R"({"steamid": "[U:1:11]", "attributes": ["cheater"]})";
const std::string ENTRY_2 = R"({"steamid": "[U:1:12]", "attributes": ["bot"]})";

TEST_F(Online, SettingsAreOffUntilSetAndTheKeyStaysPrivate) {
    Preferences none(dir / "lystrel-preferences.json");
    EXPECT_FALSE(none.update_lists_at_start());
    EXPECT_EQ(none.steam_api_key(), "");
    EXPECT_FALSE(fs::exists(dir / "lystrel-preferences.json"));

    auto session = started();
    ListUpdatesUnit& updates = session->units().updates;
    SteamUnit& steam = session->units().steam;
    steam.set_steam_api_key("not a key");
    EXPECT_FALSE(notice(*session).empty());
    EXPECT_FALSE(fs::exists(dir / "lystrel-preferences.json"));
    steam.set_steam_api_key(KEY);
    updates.set_update_lists_at_start(true);
    const auto doc = nlohmann::json::parse(files::read(dir / "lystrel-preferences.json"));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"steam_api_key": ")" + KEY +
                                         R"(", "update_lists_at_start": true})"));
#ifndef _WIN32
    struct stat info;
    ASSERT_EQ(::stat((dir / "lystrel-preferences.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A file others can read is used, and the notice says so at start.
    fs::permissions(dir / "lystrel-preferences.json",
                    fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    auto again = started();
    EXPECT_EQ(notice(*again),
              std::vector<std::string>{
                  "lystrel-preferences.json holds your Steam Web API key and other users of this "
                  "computer can read it; \"chmod 600 lystrel-preferences.json\" keeps it to you."});
    EXPECT_EQ(again->units().preferences.preferences().steam_api_key(), KEY);
#endif
    // What another copy of the program saves is taken up.
    Preferences(dir / "lystrel-preferences.json").set_update_lists_at_start(false);
    EXPECT_FALSE(session->units().preferences.preferences().update_lists_at_start());
    updates.set_update_lists_at_start(true);

    steam.set_steam_api_key("");
    EXPECT_EQ(Preferences(dir / "lystrel-preferences.json").steam_api_key(), "");
    EXPECT_TRUE(Preferences(dir / "lystrel-preferences.json").update_lists_at_start());
#ifndef _WIN32
    // A file others can read is made the user's alone when the key is written into it, and the
    // notice says so.
    fs::permissions(dir / "lystrel-preferences.json",
                    fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    steam.set_steam_api_key(KEY);
    EXPECT_EQ(
        notice(*session).back(),
        "lystrel-preferences.json holds your Steam Web API key, and other users of this computer "
        "could read it: it is now readable by you alone.");
    ASSERT_EQ(::stat((dir / "lystrel-preferences.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A link to a file elsewhere: the key is never written through it.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    files::write(elsewhere / "shared.json", "{}");
    fs::create_directories(dir / "linked");
    fs::create_symlink(elsewhere / "shared.json", dir / "linked" / "lystrel-preferences.json");
    Preferences linked(dir / "linked" / "lystrel-preferences.json");
    const Outcome saved = linked.set_steam_api_key(KEY);
    EXPECT_FALSE(saved);
    EXPECT_EQ(
        words::said(saved.why),
        "lystrel-preferences.json is a link to a file outside its folder, where your key is not "
        "written");
    EXPECT_EQ(files::read(elsewhere / "shared.json"), "{}");
#endif
}

// The windows' places are kept beside the other choices, which they leave as they are; a place
// that is no place (not numbers, no size, beyond any screen) is none.
TEST_F(Online, WindowPlacesAreKeptBesideTheOtherChoices) {
    const fs::path file = dir / "lystrel-preferences.json";
    files::write(file, R"({"steam_api_key": ")" + KEY + R"(", "windows": {
        "players": {"x": "10", "y": 0, "width": 800, "height": 600},
        "other": {"x": 0, "y": 0, "width": 0, "height": 600},
        "far": {"x": 0, "y": 99999999999, "width": 800, "height": 600}}})");
    Preferences prefs(file);
    EXPECT_EQ(prefs.window_place("players"), std::nullopt);
    EXPECT_EQ(prefs.window_place("other"), std::nullopt);
    EXPECT_EQ(prefs.window_place("far"), std::nullopt);
    const WindowPlace main{-1920, 40, 900, 650, true};
    ASSERT_TRUE(prefs.set_window_place("main", main));
    EXPECT_EQ(Preferences(file).window_place("main"), main);
    EXPECT_EQ(Preferences(file).steam_api_key(), KEY);
}

// The language chosen is kept beside the other choices, which it leaves as they are, and read
// alone as the program starts; an empty one is the system's again. What names no catalog is the
// system's language too.
TEST_F(Online, TheLanguageIsKeptBesideTheOtherChoices) {
    const fs::path file = dir / "lystrel-preferences.json";
    EXPECT_EQ(Preferences::language_in(file), "");
    files::write(file, R"({"steam_api_key": ")" + KEY + R"("})");
    Preferences prefs(file);
    EXPECT_EQ(prefs.language(), "");
    ASSERT_TRUE(prefs.set_language("pt_BR"));
    EXPECT_EQ(Preferences(file).language(), "pt_BR");
    EXPECT_EQ(Preferences::language_in(file), "pt_BR");
    EXPECT_EQ(Preferences(file).steam_api_key(), KEY);
    ASSERT_TRUE(prefs.set_language(""));
    EXPECT_EQ(nlohmann::json::parse(files::read(file)), nlohmann::json({{"steam_api_key", KEY}}));
    for (const char* kept : {R"("")", R"("../de")", R"("de DE")", "7", R"(["de"])"}) {
        files::write(file, std::string(R"({"language": )") + kept + "}");
        EXPECT_EQ(Preferences(file).language(), "") << kept;
        EXPECT_EQ(Preferences::language_in(file), "") << kept;
    }
}

// The chat warnings and keeping the main window on top are kept beside the other choices; what
// the file holds beyond what is kept is left out when read.
TEST_F(Online, ChatWarningsAndKeepingOnTopAreKeptBesideTheOtherChoices) {
    const fs::path file = dir / "lystrel-preferences.json";
    files::write(file, R"({"steam_api_key": ")" + KEY + R"(", "language": "de"})");
    Preferences prefs(file);
    EXPECT_TRUE(prefs.chat_warnings().empty());
    EXPECT_FALSE(prefs.warn_team());
    EXPECT_FALSE(prefs.keep_on_top());
    const std::string long_form = std::string(Preferences::MAX_WARNING - 1, 'a') + "\xC3\xA9";
    ASSERT_TRUE(
        prefs.set_chat_warnings({"  {name} cheats ", "", "   ", long_form, "x\"; quit"}, true));
    ASSERT_TRUE(prefs.set_keep_on_top(true));
    const Preferences again(file);
    EXPECT_EQ(again.chat_warnings(),
              (std::vector<std::string>{
                  "{name} cheats", std::string(Preferences::MAX_WARNING - 1, 'a'), "x\"; quit"}));
    EXPECT_TRUE(again.warn_team());
    EXPECT_TRUE(again.keep_on_top());
    EXPECT_EQ(again.steam_api_key(), KEY);
    EXPECT_EQ(again.language(), "de");
    // Each choice of its own.
    ASSERT_TRUE(prefs.set_keep_on_top(false));
    EXPECT_TRUE(Preferences(file).warn_team());
    EXPECT_FALSE(Preferences(file).keep_on_top());
    // None: back to the defaults, the rest as it was.
    ASSERT_TRUE(prefs.set_chat_warnings({}, false));
    ASSERT_TRUE(prefs.set_keep_on_top(false));
    EXPECT_EQ(nlohmann::json::parse(files::read(file)),
              nlohmann::json({{"steam_api_key", KEY},
                              {"language", "de"},
                              {"chat_warnings_to_team", false},
                              {"keep_on_top", false}}));
    for (const char* kept : {R"("one")", "7", R"([1, "two", null])", R"({"a": "b"})"}) {
        files::write(file, std::string(R"({"chat_warnings": )") + kept +
                               R"(, "keep_on_top": "yes", "chat_warnings_to_team": 1})");
        const Preferences read(file);
        EXPECT_EQ(read.chat_warnings(), std::string(kept).find("two") != std::string::npos
                                            ? std::vector<std::string>{"two"}
                                            : std::vector<std::string>{})
            << kept;
        EXPECT_FALSE(read.keep_on_top()) << kept;
        EXPECT_FALSE(read.warn_team()) << kept;
    }
    std::vector<std::string> many(Preferences::MAX_WARNINGS + 5, "w");
    ASSERT_TRUE(prefs.set_chat_warnings(many, false));
    many.resize(Preferences::MAX_WARNINGS);
    EXPECT_EQ(Preferences(file).chat_warnings(), many);
}

// The file of an earlier Lystrel is moved, not copied: the key stays where it was, with its
// mode, and the notice tells of the move once.
TEST_F(Online, AnEarlierPreferencesFileIsMovedOnce) {
    const std::string old = R"({"steam_api_key": ")" + KEY + R"(", "update_lists_at_start": true})";
    files::write(dir / "lystrel-online.json", old);
#ifndef _WIN32
    fs::permissions(dir / "lystrel-online.json", fs::perms::owner_read | fs::perms::owner_write);
    struct stat before;
    ASSERT_EQ(::stat((dir / "lystrel-online.json").c_str(), &before), 0);
#endif
    auto session = started();
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{"Your choices beyond the columns moved from "
                                       "lystrel-online.json to "
                                       "lystrel-preferences.json."});
    EXPECT_FALSE(fs::exists(dir / "lystrel-online.json"));
    EXPECT_EQ(files::read(dir / "lystrel-preferences.json"), old);
    EXPECT_EQ(session->units().preferences.preferences().steam_api_key(), KEY);
#ifndef _WIN32
    struct stat after;
    ASSERT_EQ(::stat((dir / "lystrel-preferences.json").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_EQ(after.st_ino, before.st_ino);
#endif
    EXPECT_TRUE(notice(*started()).empty());

    // Both there (a copy of the earlier Lystrel ran since): the new file holds, the old stays.
    files::write(dir / "lystrel-online.json", "{}");
    EXPECT_TRUE(notice(*started()).empty());
    EXPECT_EQ(Preferences(dir / "lystrel-preferences.json").steam_api_key(), KEY);
    EXPECT_TRUE(fs::exists(dir / "lystrel-online.json"));
}

// A published list is fetched with the version it has, replaced only by a list, and a stub
// becomes whole; the notice says what happened to each.
TEST_F(Online, ListsComeUpToDate) {
    std::string reply_body;
    int status = 200;
    Server server([&](const Request& r) {
        Response out;
        if (r.headers.count("if-none-match") && r.headers.at("if-none-match") == "\"v2\"") {
            out.status = 304;
            return out;
        }
        out.status = status;
        out.headers = {{"ETag", "\"v2\""}};
        out.body = reply_body;
        return out;
    });
    const std::string url = server.url("/example.json");
    list("example.json", published(url, ""));  // a stub
    list("other.json", R"({"players": []})");  // says nowhere
    auto session = started();
    ListUpdatesUnit& updates = session->units().updates;

    reply_body = published(url, ENTRY_1 + "," + ENTRY_2);
    updates.update_lists(true);
    EXPECT_EQ(notice(*session), std::vector<std::string>{"Updating 1 list\u2026"});
    settle(*session);
    EXPECT_EQ(notice(*session), (std::vector<std::string>{"Updating 1 list\u2026",
                                                          "Updated Example list: 2 players."}));
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "example.json"), reply_body);
    EXPECT_EQ(server.requests().size(), 1u);

    // The folder was read again: the new players are known.
    load(*session, "#  1 \"A\" [U:1:12] 00:01\n", DAY);
    EXPECT_EQ(session->tints(), std::vector<Tint>{Tint::Bad});

    // Unchanged since: asked with its ETag, answered 304, the file as it was.
    updates.update_lists(true);
    settle(*session);
    EXPECT_EQ(notice(*session).back(), "Example list is up to date.");
    EXPECT_EQ(server.requests().back().headers.at("if-none-match"), "\"v2\"");

    // What is no list, and an error status, leave the file as it was.
    fs::remove(dir / LIST_UPDATES_FILE);
    reply_body = "{\"players\": [oops]}";
    load(*session, "#  1 \"A\" [U:1:12] 00:01\n", DAY);
    updates.update_lists(true);
    settle(*session);
    EXPECT_EQ(notice(*session).back(),
              "Example list could not be updated: what came is not a list (line 1, column 14: "
              "invalid literal).");
    status = 500;
    updates.update_lists(true);
    settle(*session);
    EXPECT_EQ(notice(*session).back(), "Example list could not be updated: HTTP 500.");
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "example.json"),
              published(url, ENTRY_1 + "," + ENTRY_2));
}

// A rules file is replaced only by a whole, well-formed rules file: a reply that breaks off,
// with or without its length, leaves the rules there as they were.
TEST_F(Online, ARulesFileIsReplacedOnlyByAWholeOne) {
    std::string reply_body;
    Server server([&](const Request&) {
        Response out;
        out.body = reply_body;
        return out;
    });
    const std::string url = server.url("/rules.json");
    const auto rules_file = [&url](const std::string& rules) {
        return R"({"file_info": {"title": "Example rules", "update_url": ")" + url +
               R"("}, "rules": [)" + rules + "]}";
    };
    const std::string rule =
        R"({"description": "bots", "actions": {"transient_mark": ["cheater"]},
            "triggers": {"username_text_match": {"mode": "equal", "patterns": ["bot"]}}})";
    const std::string was = rules_file(rule);
    list("rules.json", was);
    auto session = started();
    ListUpdatesUnit& updates = session->units().updates;
    const std::string whole = rules_file(rule + "," + rule);
    for (const std::string& cut : {std::string(R"({"rules": [)"), whole.substr(0, whole.size() / 2),
                                   whole.substr(0, whole.size() - 2)}) {
        SCOPED_TRACE(cut);
        reply_body = cut;
        updates.update_lists(true);
        settle(*session);
        EXPECT_NE(
            notice(*session).back().find("could not be updated: what came is not a whole rules "
                                         "file"),
            std::string::npos)
            << notice(*session).back();
        EXPECT_EQ(files::read(dir / "lystrel-lists" / "rules.json"), was);
    }
    reply_body = whole;
    updates.update_lists(true);
    settle(*session);
    EXPECT_EQ(notice(*session).back(), "Updated Example rules: 2 rules.");
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "rules.json"), whole);
}

TEST(ListUpdate, AFileNameFromAnAddress) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://example.com/lists/cheaters.json?token=1#top", "cheaters.json"},
        {"https://example.com/", "list.json"},
        {"https://example.com", "list.json"},
        {"https://example.com/..%2F..%2Fsecret", "_2F.._2Fsecret"},
        {"https://example.com/.hidden", "hidden"},
        {"https://example.com/%20%20", "_20_20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_name_of(c.url).u8string(), c.name) << c.url;
    }
    // Cut to its last 100 characters, and still no hidden file.
    const std::string name =
        file_name_of("https://example.com/a." + std::string(99, 'b')).u8string();
    EXPECT_EQ(name, std::string(99, 'b'));
}

// What a download that takes no file's place says, as the net tells it: each way a list or a
// rules file fails to come, and a list added from an address, named without its query.
class ListDownload : public files::Folder {};

TEST_F(ListDownload, WhatCameIsToldForWhatItIs) {
    const std::string rules = R"({"rules": [{"description": "bots", "actions": {"transient_mark":
        ["cheater"]}, "triggers": {"username_text_match": {"mode": "equal", "patterns": ["bot"]}}}]})";
    const std::string cut = rules.substr(0, rules.size() / 2);
    const std::string broken = R"({"players": [oops]})";
    Server server([&](const Request& r) {
        Response out;
        const std::string path = r.target.substr(0, r.target.find('?'));
        if (path == "/rules.json") {
            out.body = rules;
        } else if (path == "/cut.json") {
            out.body = cut;
        } else if (path == "/list.json") {
            out.body = R"({"players": []})";
        } else if (path == "/broken.json") {
            out.body = broken;
        } else if (path == "/empty.json") {
            out.status = 204;
        } else {
            out.status = 500;
        }
        return out;
    });
    // Why the lists' reader says a text is none, as it says it.
    const auto problem = [](const std::string& text) { return readable(text, "x.json").problem; };
    const struct {
        const char* path;
        bool rules;
        Message told;
    } cases[] = {
        {"/rules.json", false, Message(Code::CameNotAList, {Message(Code::CameAsRulesFile)})},
        {"/list.json", true, Message(Code::CameNotARulesFile, {Message(Code::CameAsList)})},
        {"/cut.json", true, Message(Code::CameNotAWholeRulesFile, {problem(cut)})},
        {"/broken.json", false, Message(Code::CameNotAList, {problem(broken)})},
        {"/broken.json", true, Message(Code::CameNotARulesFile, {problem(broken)})},
        {"/empty.json", false, Message(Code::HttpStatus, {204})},
        {"/gone.json", false, Message(Code::HttpStatus, {500})},
    };
    const std::atomic<bool> cancel{false};
    for (const auto& c : cases) {
        const Fetched f =
            update_list(dir, {"x.json", "X", server.url(c.path), {}, c.rules}, cancel);
        EXPECT_EQ(f.what, Fetched::What::Failed) << c.path;
        EXPECT_EQ(f.message, c.told) << c.path << (c.rules ? " for rules" : " for a list");
    }
    EXPECT_TRUE(files::names(dir).empty());

    Fetched f = add_list_from(dir, server.url("/gone.json?token=1"), cancel);
    EXPECT_EQ(f.what, Fetched::What::NotAdded);
    EXPECT_EQ(f.message, Message(Code::ListNotAddedFrom,
                                 {server.url("/gone.json"), Message(Code::HttpStatus, {500})}));
    f = add_list_from(dir, server.url("/broken.json"), cancel);
    EXPECT_EQ(f.message,
              Message(Code::ListNotAddedFrom, {server.url("/broken.json"),
                                               Message(Code::CameNotAList, {problem(broken)})}));
    const std::string nowhere =
        "http://127.0.0.1:" + std::to_string(testing_http::closed_port()) + "/list.json";
    f = add_list_from(dir, nowhere, cancel);
    EXPECT_EQ(f.message, Message(Code::ListNotAddedFrom,
                                 {nowhere, Message(Code::NoConnection, {"127.0.0.1"})}));
    EXPECT_TRUE(files::names(dir).empty());
}

TEST_F(Online, AListIsAddedFromAnAddressNeverOverAnother) {
    Server server([](const Request& r) {
        Response out;
        out.body =
            r.target.rfind("/not-a-list", 0) == 0 ? "<html>" : R"({"players": [)" + ENTRY_1 + "]}";
        return out;
    });
    auto session = started();
    ListUpdatesUnit& updates = session->units().updates;
    updates.add_list_from(server.url("/lists/Cheaters%20List.json?token=1"));
    settle(*session);
    EXPECT_EQ(notice(*session),
              (std::vector<std::string>{
                  "Adding the list at " + server.url("/lists/Cheaters%20List.json") + "\u2026",
                  "Added Cheaters_20List.json to your lists: 1 player."}));
    EXPECT_TRUE(fs::exists(dir / "lystrel-lists" / "Cheaters_20List.json"));

    files::write(dir / "lystrel-lists" / "taken.json", "mine");
    updates.add_list_from(server.url("/taken.json"));
    settle(*session);
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "taken.json"), "mine");
    EXPECT_EQ(notice(*session).back(),
              "taken.json was not added to your lists: another file named "
              "taken.json is there already.");

    updates.add_list_from(server.url("/not-a-list"));
    settle(*session);
    EXPECT_FALSE(fs::exists(dir / "lystrel-lists" / "not-a-list.json"));
    EXPECT_EQ(notice(*session).back(), "The list at " + server.url("/not-a-list") +
                                           " could not be added: what came is not a list (line 1, "
                                           "column 1: invalid literal).");

    // A second address while the first downloads: it follows, and says so.
    session->dismiss_notice();
    updates.add_list_from(server.url("/lists/first.json"));
    updates.add_list_from(server.url("/lists/second.json"));
    settle(*session);
    EXPECT_TRUE(fs::exists(dir / "lystrel-lists" / "first.json"));
    EXPECT_TRUE(fs::exists(dir / "lystrel-lists" / "second.json"));
    EXPECT_EQ(notice(*session).at(1),
              "Another download is under way: this one follows once it has ended.");
    fs::remove(dir / "lystrel-lists" / "first.json");
    fs::remove(dir / "lystrel-lists" / "second.json");

    // Names Windows keeps for its devices are made names of files, on every system.
    session->dismiss_notice();
    for (const char* device : {"/CON", "/lists/nul.json", "/COM1", "/aux"}) {
        session->dismiss_notice();
        updates.add_list_from(server.url(device));
        settle(*session);
    }
    EXPECT_EQ(files::names(dir / "lystrel-lists"),
              (std::vector<std::string>{"COM1_.json", "CON_.json", "Cheaters_20List.json",
                                        "aux_.json", "nul_.json", "taken.json"}));
    EXPECT_EQ(notice(*session).back(), "Added aux to your lists as aux_.json: 1 player.");
}

// Steam's answers for a listing: asked in requests of 100 a second apart, kept for 12 hours,
// told in the notice and the row menu; the key never shown.
class Steam : public Online {
  protected:
    void SetUp() override {
        Online::SetUp();
#ifdef _WIN32
        _putenv_s("LYSTREL_STEAM_API", server.url("").c_str());
#else
        setenv("LYSTREL_STEAM_API", server.url("").c_str(), 1);
#endif
    }
    Response answer(const Request& r) {
        const bool level = r.target.find("GetSteamLevel") != std::string::npos;
        if (!level) {
            const std::lock_guard<std::mutex> lock(sending);
            sent.push_back(clock.now());
        }
        if (hostile) {
            if (std::optional<Response> reply = hostile(r)) {
                return *reply;
            }
        }
        Response out;
        if (r.target.find("key=" + KEY) == std::string::npos) {
            out.status = 403;
            return out;
        }
        if (level) {
            // Account 12's profile is private: it tells no level.
            const std::size_t at = r.target.find("steamid=") + 8;
            const std::uint64_t account = std::stoull(r.target.substr(at)) & 0xFFFFFFFFu;
            out.body = account == 12 ? R"({"response": {}})"
                                     : R"({"response": {"player_level": )" +
                                           std::to_string(account % 100) + "}}";
            return out;
        }
        if (too_many > 0) {
            --too_many;
            out.status = 429;
            out.headers = {{"Retry-After", "0"}};
            return out;
        }
        if (r.target.find("GetFriendList") != std::string::npos) {
            const std::size_t at = r.target.find("steamid=") + 8;
            const std::uint64_t account =
                std::stoull(r.target.substr(at, r.target.find('&', at) - at)) & 0xFFFFFFFFu;
            const auto it = friend_lists.find(account);
            if (it != friend_lists.end() && it->second == "401") {
                out.status = 401;
            } else {
                out.body = R"({"friendslist": {"friends": [)" +
                           (it == friend_lists.end() ? std::string() : it->second) + "]}}";
            }
            return out;
        }
        const std::string ids = r.target.substr(r.target.find("steamids=") + 9);
        std::string players;
        for (std::size_t at = 0; at < ids.size();) {
            const std::size_t end = std::min(ids.find(',', at), ids.size());
            const std::string id = ids.substr(at, end - at);
            at = end + 1;
            const std::uint64_t account = std::stoull(id) & 0xFFFFFFFFu;
            if (account == 404) {
                continue;  // Steam does not know it
            }
            players += players.empty() ? "" : ",";
            if (r.target.find("GetPlayerBans") != std::string::npos) {
                const bool banned = account == 11;
                players += R"({"SteamId": ")" + id +
                           R"(", "CommunityBanned": false, "VACBanned": )" +
                           (banned ? "true" : "false") + R"(, "NumberOfVACBans": )" +
                           (banned ? "2" : "0") + R"(, "DaysSinceLastBan": )" +
                           (banned ? "120" : "0") + R"(, "NumberOfGameBans": )" +
                           (banned ? "1" : "0") + R"(, "EconomyBan": "none"})";
            } else {
                const auto extra = profiles.find(account);
                players += R"({"steamid": ")" + id + R"(", "communityvisibilitystate": )" +
                           (account == 12 ? "1" : "3") + R"(, "profilestate": 1)" +
                           (account == 21   ? R"(, "personaname": "Bot Owner")"
                            : account == 22 ? R"(, "personaname": "x", "avatarhash": )"
                                              R"("FEEDFACEFEEDFACEFEEDFACEFEEDFACEFEEDFACE")"
                                            : "") +
                           (account == 11 ? R"(, "timecreated": 1511827200)" : "") +
                           (account == 13 ? R"(, "timecreated": 9223372036854775807)" : "") +
                           (extra == profiles.end() ? "" : ", " + extra->second) + "}";
            }
        }
        out.body = r.target.find("GetPlayerBans") != std::string::npos
                       ? R"({"players": [)" + players + "]}"
                       : R"({"response": {"players": [)" + players + "]}}";
        return out;
    }
    // A session whose Steam asking is paced on the test's clock, without waiting.
    std::unique_ptr<Session> online() {
        auto session = started();
        session->units().steam.set_pace(quick());
        return session;
    }
    Pace quick() {
        Pace pace;
        pace.pacer = &pacer;
        return pace;
    }

    int too_many = 0;
    // Friend lists by account number: the members of "friends", or "401" for a private list.
    std::map<std::uint64_t, std::string> friend_lists;
    // Members of a profile besides those above, by account number.
    std::map<std::uint64_t, std::string> profiles;
    // A reply of the test's own in place of Steam's, when it gives one.
    std::function<std::optional<Response>(const Request&)> hostile;
    // When each request was sent, by the clock its asking was paced on.
    FakeClock clock;
    Pacer pacer{clock};
    std::mutex sending;
    std::vector<Clock::time_point> sent;
    Server server{[this](const Request& r) { return answer(r); }};
    // The requests for bans, profiles and friends: the levels are asked beside them.
    std::vector<Request> steam_requests() const {
        std::vector<Request> asked;
        for (Request& r : server.requests()) {
            if (r.target.find("GetSteamLevel") == std::string::npos) {
                asked.push_back(std::move(r));
            }
        }
        return asked;
    }
    std::size_t level_requests() const {
        return server.requests().size() - steam_requests().size();
    }
};

// Where Steam's asking stops, the net says which of Steam's calls failed, and for what reason: a
// fetch's, or a reply of success that is none Steam gives.
TEST(SteamApi, AStopSaysWhichCallFailedAndWhy) {
    struct Replies {
        Response bans, profiles, friends;
    };
    const auto status = [](int s) {
        Response out;
        out.status = s;
        return out;
    };
    const auto body = [](std::string b) {
        Response out;
        out.body = std::move(b);
        return out;
    };
    const Response bans = body(R"({"players": []})");
    const Response profiles = body(R"({"response": {"players": []}})");
    const Message not_steams(Code::NotSteamsReply);
    const struct {
        const char* what;
        Replies replies;
        Message failure;
    } cases[] = {
        {"bans of 500",
         {status(500), profiles, {}},
         Message(Code::SteamBansUnread, {Message(Code::HttpStatus, {500})})},
        {"bans of no JSON",
         {body("<html>"), profiles, {}},
         Message(Code::SteamBansUnread, {not_steams})},
        {"profiles of no players",
         {bans, body(R"({"response": {}})"), {}},
         Message(Code::SteamProfilesUnread, {not_steams})},
        {"friends of 500",
         {bans, profiles, status(500)},
         Message(Code::SteamFriendListsUnread, {Message(Code::HttpStatus, {500})})},
        {"friends of no list",
         {bans, profiles, body("[]")},
         Message(Code::SteamFriendListsUnread, {not_steams})},
        {"none", {bans, profiles, body(R"({"friendslist": {"friends": []}})")}, Message()},
    };
    const std::uint64_t account = 76561197960265739u;
    for (const auto& c : cases) {
        Server server([&c](const Request& r) {
            return r.target.find("GetPlayerBans") != std::string::npos        ? c.replies.bans
                   : r.target.find("GetPlayerSummaries") != std::string::npos ? c.replies.profiles
                                                                              : c.replies.friends;
        });
        FakeClock clock;
        Pacer pacer{clock};
        Pace pace;
        pace.pacer = &pacer;
        const std::atomic<bool> cancel{false};
        Message failure;
        bool done = false;
        ask_steam(server.url(""), KEY, {account}, {account}, DAY, pace, cancel,
                  [&](SteamAnswers a) {
                      failure = a.failure.empty() ? failure : a.failure;
                      done = done || a.done;
                  });
        EXPECT_TRUE(done) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
    }
}

const char* const THREE =
    "#  412 \"Scout Main\" [U:1:11] 00:01\n#  5 \"Private\" [U:1:12] 00:01\n"
    "#  6 \"Unknown\" [U:1:404] 00:01\n";

TEST_F(Steam, AnswersAreToldAndKept) {
    auto session = online();
    load(*session, THREE, DAY);
    EXPECT_EQ(server.connections(), 0u);  // no key, no asking

    session->units().steam.set_steam_api_key(KEY);
    load(*session, THREE, DAY);
    EXPECT_EQ(
        notice(*session),
        std::vector<std::string>{"Bans: #412 Scout Main (2 VAC bans, 1 game ban, 120 days ago)"});
    // Bans and profiles for the three, then a friend list each.
    EXPECT_EQ(steam_requests().size(), 5u);
    // The banned player, on no list and unmarked, asks for an eye.
    EXPECT_EQ(session->tints(), (std::vector<Tint>{Tint::None, Tint::None, Tint::Suspicious}));
    EXPECT_EQ(session->row_facts(2).lines,
              (std::vector<std::string>{"2 VAC bans, 1 game ban, the last 120 days ago",
                                        "Account made 2017-11-28", "Steam level 11"}));
    EXPECT_EQ(session->row_facts(0).lines,
              (std::vector<std::string>{"Private profile", "Account made before 2003-10"}));

    PlayersUnit& players = session->units().players;
    players.search("banned");
    ASSERT_EQ(players.players().size(), 1u);
    EXPECT_EQ(players.players().cell(0, PlayersColumn::Bans),
              "2 VAC bans, 1 game ban, 120 days ago");

    // Asked again only after 12 hours; meanwhile a Load tells what Steam said.
    load(*session, THREE, DAY + 3600);
    EXPECT_EQ(
        notice(*session),
        std::vector<std::string>{"Bans: #412 Scout Main (2 VAC bans, 1 game ban, 120 days ago)"});
    EXPECT_EQ(steam_requests().size(), 5u);
    // Bans and profiles anew after 12 hours; friend lists after 7 days.
    load(*session, THREE, DAY + 13 * 3600);
    EXPECT_EQ(steam_requests().size(), 7u);

    // Kept in the history: the next start knows them without asking.
    auto next = online();
    load(*next, THREE, DAY + 14 * 3600);
    EXPECT_EQ(steam_requests().size(), 7u);
    EXPECT_EQ(next->tints(), (std::vector<Tint>{Tint::None, Tint::None, Tint::Suspicious}));
    EXPECT_EQ(next->row_facts(0).lines,
              (std::vector<std::string>{"Private profile", "Account made before 2003-10"}));

    // More players than a game's server holds: no game, nothing asked.
    std::string crowd;
    for (int i = 1; i <= 201; ++i) {
        crowd += "# " + std::to_string(i) + " \"P\" [U:1:" + std::to_string(5000 + i) + "] 00:01\n";
    }
    load(*session, crowd, DAY + 14 * 3600);
    EXPECT_EQ(steam_requests().size(), 7u);
}

// The players' Steam levels: asked beside the rest, one account a request, shown in the row menu
// and the Players window, kept for a week, and read back at the next start without asking.
// An alert waits for Steam's answers, so that a ban it brings is in the Load's one alert; and
// the day Steam says an account was made beats the estimate of its number.
TEST_F(Steam, AnAlertWaitsForSteamAndSteamsDatesMakeAWave) {
    auto session = online();
    session->units().steam.set_steam_api_key(KEY);
    ASSERT_TRUE(session->units().alerts.set_on(true));
    Told told;
    const auto watch = session->watch(told);
    load(*session, THREE, DAY);
    const Alert* alert = session->units().alerts.latest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->serial, 1u);
    EXPECT_EQ(alert->text, "Scout Main: 2 VAC bans, 1 game ban, the last 120 days ago");

    // Low account numbers, made before 2003 by the table; Steam says three were made in the
    // last weeks, and one years ago.
    const std::int64_t made = DAY - 20 * 86400;
    for (std::uint64_t account : {31, 32, 33}) {
        profiles[account] = R"("timecreated": )" + std::to_string(made + account * 3600);
    }
    profiles[34] = R"("timecreated": 1511827200)";
    const char* const four =
        "#  31 \"A\" [U:1:31] 01:00\n#  32 \"B\" [U:1:32] 01:30\n"
        "#  33 \"C\" [U:1:33] 02:00\n#  34 \"D\" [U:1:34] 02:10\n";
    load(*session, four, DAY);
    ASSERT_EQ(session->units().waves.waves().size(), 1u);
    EXPECT_EQ(session->units().waves.waves()[0].rows, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(session->units().alerts.latest()->serial, 2u);
}

// A Load while Steam is asked about the one before: once the answers come, and nothing is left
// to ask, the alert is made for the Load shown.
TEST_F(Steam, AnAlertComesForALoadWhileSteamWasAsked) {
    auto session = online();
    session->units().steam.set_steam_api_key(KEY);
    ASSERT_TRUE(session->units().alerts.set_on(true));
    std::atomic<bool> held{true};
    hostile = [&held](const Request&) -> std::optional<Response> {
        while (held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    };
    session->load(THREE, DAY);
    ASSERT_TRUE(handed.run_until(*session, [&] { return session->units().steam.asking_steam(); }));
    session->load(THREE, DAY + 60);
    held = false;
    settle(*session);
    ASSERT_NE(session->units().alerts.latest(), nullptr);
    EXPECT_EQ(session->units().alerts.latest()->text,
              "Scout Main: 2 VAC bans, 1 game ban, the last 120 days ago");
}

TEST_F(Steam, LevelsAreAskedShownAndKept) {
    auto session = online();
    load(*session, THREE, DAY);
    EXPECT_EQ(level_requests(), 0u);  // no key, no asking

    session->units().steam.set_steam_api_key(KEY);
    load(*session, THREE, DAY);
    EXPECT_EQ(level_requests(), 3u);
    // The row menu's line of the level, if it has one; the rows are in user id order.
    const auto about = [](const Session& s, std::size_t row) {
        for (const std::string& line : s.row_facts(row).lines) {
            if (line.rfind("Steam level", 0) == 0) {
                return line;
            }
        }
        return std::string();
    };
    EXPECT_EQ(about(*session, 2), "Steam level 11");
    EXPECT_EQ(about(*session, 0), "");  // a private profile tells none
    const auto level_cell = [](Session& s, std::uint64_t account) {
        const PlayersModel& view = s.units().players.players();
        const auto row = view.find(account);
        return row ? view.cell(*row, PlayersColumn::BUILT_IN) : std::string("not shown");
    };
    EXPECT_EQ(session->units().players.players().columns().at(PlayersColumn::BUILT_IN).header,
              "Steam level");
    EXPECT_EQ(level_cell(*session, make_steam64("[U:1:11]")), "11");
    EXPECT_EQ(level_cell(*session, make_steam64("[U:1:12]")), "");

    // Within the week, nothing is asked again, also at the next start.
    load(*session, THREE, DAY + 6 * 86400);
    EXPECT_EQ(level_requests(), 3u);
    auto next = online();
    load(*next, THREE, DAY + 6 * 86400);
    EXPECT_EQ(level_requests(), 3u);
    EXPECT_EQ(about(*next, 2), "Steam level 11");
    EXPECT_EQ(level_cell(*next, make_steam64("[U:1:11]")), "11");
    // After it, each is asked anew; a reply that is no level's keeps the level Steam told.
    hostile = [](const Request& r) -> std::optional<Response> {
        if (r.target.find("GetSteamLevel") == std::string::npos) {
            return std::nullopt;
        }
        Response out;
        out.body = R"({"response": {"player_level": "12"}})";
        return out;
    };
    load(*next, THREE, DAY + 8 * 86400);
    EXPECT_EQ(level_requests(), 6u);  // each is asked: one odd reply stops no other
    EXPECT_EQ(about(*next, 2), "Steam level 11");
    load(*next, THREE, DAY + 9 * 86400);
    EXPECT_EQ(level_requests(), 6u);  // and not asked again within the week
    // While Steam asks to wait, nothing is asked.
    hostile = [](const Request& r) -> std::optional<Response> {
        if (r.target.find("GetSteamLevel") == std::string::npos) {
            return std::nullopt;
        }
        Response out;
        out.status = 429;
        out.headers = {{"Retry-After", "3600"}};
        return out;
    };
    load(*next, THREE, DAY + 16 * 86400);
    load(*next, THREE, DAY + 16 * 86400 + 60);
    EXPECT_EQ(level_requests(), 7u);
    // A refused key is asked with no more.
    hostile = nullptr;
    next->units().steam.set_steam_api_key(std::string(32, '0'));
    load(*next, THREE, DAY + 16 * 86400 + 3601);
    load(*next, THREE, DAY + 17 * 86400);
    EXPECT_EQ(level_requests(), 8u);
}

// A user's history from before Steam's answers and the pictures kept versions of their own: the
// next start knows what Steam said, the friend lists and the pictures, without asking.
TEST_F(Steam, AnOlderHistoryKeepsWhatSteamSaid) {
    const fs::path history_file = dir / "lystrel-history.sqlite3";
    old_history::make(history_file, 5);
    {
        // The banned player's picture, as the windows decode it.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(history_file.u8string().c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO pictures VALUES (?, 1765800000, ?)", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        const std::string bytes = testing_pictures::jpeg(32, 32);
        sqlite3_bind_text(s, 1, "0123456789abcdef0123456789abcdef01234567", -1, SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(raw);
    }
    auto session = online();
    session->units().faces.set_decoder([](std::string_view bytes) -> std::optional<Face> {
        const std::optional<PictureHeader> h = read_picture_header(bytes);
        return h ? std::optional<Face>(Face{h->width, h->height, {}, {}}) : std::nullopt;
    });
    load(*session, THREE, DAY + 3600);
    EXPECT_EQ(session->tints(), (std::vector<Tint>{Tint::None, Tint::None, Tint::Suspicious}));
    // Every answer of the kind version 5 kept: the bans, the trade ban, the profile, the friends.
    EXPECT_EQ(session->row_facts(2).lines,
              (std::vector<std::string>{"2 VAC bans, 1 game ban, the last 120 days ago",
                                        "Friends in this game: #5 Private", "Trade probation",
                                        "Profile not set up", "Account made 2017-11-28"}));
    EXPECT_EQ(session->row_facts(0).lines,
              (std::vector<std::string>{"Friends in this game: #412 Scout Main", "Private profile",
                                        "Account made before 2003-10"}));
    const FriendList* friends = session->units().steam.friends(76561197960265739u);
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->friends, std::vector<std::uint64_t>{76561197960265740u});
    EXPECT_FALSE(session->units().faces.face(76561197960265739u));  // asked for now
    settle(*session);
    const Face* face = session->units().faces.face(76561197960265739u);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->width, 32);
    EXPECT_EQ(server.connections(), 0u);
}

// Steam's answers kept by a newer Lystrel, in tables this one does not know: left as they are,
// and, with no place to keep its answers, Steam is not asked; the history records on.
TEST_F(Steam, AnswersOfANewerLystrelAreLeftAlone) {
    started();  // makes the history
    const fs::path history_file = dir / "lystrel-history.sqlite3";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(history_file.u8string().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE parts SET version = version + 1 WHERE name = 'steam'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const std::string before =
        old_history::single(history_file, "SELECT version FROM parts WHERE name = 'steam'");
    auto session = online();
    session->units().steam.set_steam_api_key(KEY);
    load(*session, THREE, DAY);
    // The levels are kept apart from the rest of what Steam says, and still asked.
    EXPECT_EQ(steam_requests().size(), 0u);
    EXPECT_EQ(session->units().players.players().total(), 3u);
    EXPECT_EQ(old_history::single(history_file, "SELECT version FROM parts WHERE name = 'steam'"),
              before);
}

TEST_F(Steam, ARefusedKeyStopsTheAskingAndIsNeverShown) {
    auto session = online();
    SteamUnit& steam = session->units().steam;
    const std::string wrong = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    steam.set_steam_api_key(wrong);
    load(*session, THREE, DAY);
    EXPECT_EQ(
        notice(*session),
        std::vector<std::string>{"Steam refused your Web API key (HTTP 401 or 403): Lystrel asks "
                                 "Steam nothing more until you change the key."});
    EXPECT_EQ(steam_requests().size(), 1u);
    load(*session, THREE, DAY + 86400);
    EXPECT_EQ(steam_requests().size(), 1u);
    steam.set_steam_api_key(KEY);
    load(*session, THREE, DAY);
    EXPECT_EQ(steam_requests().size(), 6u);
}

// Over 100 players go in requests of 100, each pair a pace apart; a 429 is waited out and
// asked again.
TEST_F(Steam, ManyPlayersArePacedAndA429IsWaitedOut) {
    auto session = started();
    session->units().steam.set_steam_api_key(KEY);
    Pace pace = quick();
    pace.between = std::chrono::milliseconds(200);
    session->units().steam.set_pace(pace);
    std::string listing;
    for (int i = 1; i <= 150; ++i) {
        listing += "# " + std::to_string(i) + " \"P" + std::to_string(i) +
                   "\" [U:1:" + std::to_string(1000 + i) + "] 00:01\n";
    }
    too_many = 1;
    load(*session, listing, DAY);
    const std::vector<Request> asked = steam_requests();
    ASSERT_EQ(asked.size(), 155u);  // the 429, bans and profiles twice, then each friend list
    ASSERT_EQ(sent.size(), 155u);
    EXPECT_NE(asked[1].target.find("GetPlayerBans"), std::string::npos);
    for (std::size_t i = 1; i < sent.size(); ++i) {
        EXPECT_GE(sent[i] - sent[i - 1], std::chrono::milliseconds(200));
    }
    const std::string& first = asked[1].target;
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 99);
    // No wait to tell of: nothing told.
    EXPECT_EQ(notice(*session), std::vector<std::string>{});
}

// Replies no Steam gives are refused, and each is told for what it is: a redirect elsewhere
// (the key never reaches the other host), a wait of decades, headers without end, an account
// made in the year 219,250,468.
TEST_F(Steam, HostileRepliesAreRefusedAndTold) {
#ifdef _WIN32
    // Under Wine a hostile reply holds its request to the 60 s bound, and one of them longer;
    // the bounds themselves are libcurl's and ours on both systems.
    GTEST_SKIP() << "hostile loopback replies are tried on Linux";
#endif
    Server elsewhere([](const Request&) { return Response{}; });
    const struct {
        const char* what;
        std::function<std::optional<Response>(const Request&)> reply;
        std::string told;
    } cases[] = {
        {"a redirect to another port",
         [&](const Request& r) -> std::optional<Response> {
             Response out;
             out.status = 302;
             out.headers = {{"Location", elsewhere.url(r.target)}};
             return out;
         },
         "Steam's bans could not be read: a redirect to " +
             elsewhere.url("/ISteamUser/GetPlayerBans/v1/") + " was refused: it is another host."},
        {"Retry-After of 31 years, taken as an hour",
         [](const Request&) -> std::optional<Response> {
             Response out;
             out.status = 429;
             out.headers = {{"Retry-After", "999999999"}};
             return out;
         },
         "Steam asked Lystrel to wait 60 minutes before asking it again: it is asked nothing "
         "more until then."},
        {"a header of 1 MB",
         [](const Request&) -> std::optional<Response> {
             Response out;
             out.headers = {{"X-Padding", std::string(1 << 20, 'x')}};
             return out;
         },
         "Steam's bans could not be read: the reply's headers were too large."},
        {"a reply of 3 MB",
         [](const Request&) -> std::optional<Response> {
             Response out;
             out.body = R"({"players": [)" + std::string(3 << 20, ' ') + "]}";
             return out;
         },
         "Steam's bans could not be read: the reply is larger than 2 MiB."},
        {"1,000 headers of 100 bytes",
         [](const Request&) -> std::optional<Response> {
             Response out;
             for (int i = 0; i < 1000; ++i) {
                 out.headers.emplace_back("X-" + std::to_string(i), std::string(100, 'x'));
             }
             return out;
         },
         "Steam's bans could not be read: the reply's headers were too large."},
    };
    for (const auto& c : cases) {
        hostile = c.reply;
        auto session = online();
        session->units().steam.set_steam_api_key(KEY);
        load(*session, THREE, DAY);
        EXPECT_EQ(notice(*session).back(), c.told) << c.what;
        const std::size_t asked = steam_requests().size();
        load(*session, THREE, DAY + 60);
        if (std::string(c.what).rfind("Retry-After", 0) == 0) {
            EXPECT_EQ(steam_requests().size(), asked) << "asked again while it should wait";
            load(*session, THREE, DAY + 3601);
            EXPECT_GT(steam_requests().size(), asked) << "an hour later, asked again";
        }
    }
    EXPECT_EQ(elsewhere.connections(), 0u);

    // A day outside Steam's life is no answer: the estimate from the account number stands.
    hostile = nullptr;
    auto session = online();
    session->units().steam.set_steam_api_key(KEY);
    load(*session, "#  7 \"Old\" [U:1:13] 00:01\n", DAY + 86400);
    EXPECT_EQ(session->row_facts(0).lines,
              (std::vector<std::string>{"Account made before 2003-10", "Steam level 13"}));
}

// Rules of Steam names and pictures fire once Steam's profiles have answered: offline they wait.
TEST_F(Steam, SteamNameAndPictureRulesFireFromTheProfiles) {
    list("rules.json", R"({"file_info": {"title": "Example rules"}, "rules": [
        {"description": "owner", "actions": {"transient_mark": ["cheater"]},
         "triggers": {"personaname_text_match": {"mode": "equal", "patterns": ["bot owner"]}}},
        {"description": "wave picture", "actions": {"transient_mark": ["suspicious"]},
         "triggers": {"avatar_match": [{"avatar_hash": "feedfacefeedfacefeedfacefeedfacefeedface"}]}}
    ]})");
    auto session = online();
    const char* const TWO = "#  3 \"Innocent\" [U:1:21] 00:01\n#  4 \"Also\" [U:1:22] 00:01\n";
    load(*session, TWO, DAY);
    EXPECT_EQ(session->tints(), (std::vector<Tint>{Tint::None, Tint::None}));
    session->units().steam.set_steam_api_key(KEY);
    load(*session, TWO, DAY + 60);
    EXPECT_EQ(session->tints(), (std::vector<Tint>{Tint::Bad, Tint::Suspicious}));
    EXPECT_EQ(session->row_facts(0).lines.front(),
              "Rule \"owner\" of Example rules, on the Steam name: cheater");
    EXPECT_EQ(session->row_facts(1).lines.front(),
              "Rule \"wave picture\" of Example rules, on the picture: suspicious");
}

// Friends and pictures: a friend of a listed cheater who is not in the game turns amber, a
// private friend list leaves its row plain and the others are still asked, two players of one
// picture turn violet and three of Steam's default picture do not; friend lists are kept for
// 7 days.
const char* const NINE =
    "#  5 \"Sniper\" [U:1:31] 00:01\n#  6 \"Private\" [U:1:32] 00:01\n"
    "#  7 \"Pyro\" [U:1:33] 00:01\n#  8 \"Heavy\" [U:1:34] 00:01\n"
    "#  9 \"Medic\" [U:1:35] 00:01\n# 10 \"Engineer\" [U:1:36] 00:01\n"
    "# 11 \"Scout\" [U:1:37] 00:01\n# 12 \"Spy\" [U:1:38] 00:01\n"
    "# 13 \"Demo\" [U:1:39] 00:01\n";

std::string friend_entry(std::uint64_t account) {
    return R"({"steamid": ")" + std::to_string(76561197960265728u + account) +
           R"(", "relationship": "friend", "friend_since": 1600000000})";
}

class Friends : public Steam {
  protected:
    void SetUp() override {
        Steam::SetUp();
        list("cheaters.json", R"({"file_info": {"title": "Example list"}, "players": [
            {"steamid": "[U:1:900]", "attributes": ["cheater"]}]})");
        friend_lists = {{31, friend_entry(900) + "," + friend_entry(77) + "," + friend_entry(32)},
                        {32, "401"},
                        {33, friend_entry(34)}};
        const std::string wave = R"("avatarhash": "ABCDEF0123ABCDEF0123ABCDEF0123ABCDEF0123")";
        const std::string plain = R"("avatarhash": "fef49e7fa7e1997310d705b2a6158ff8dc1cdfeb")";
        profiles = {
            {33, R"("personaname": "Real Pyro")"}, {35, wave}, {36, wave}, {37, plain}, {38, plain},
            {39, plain + R"(, "profilestate": 0)"}};
    }

    std::size_t friend_requests() const {
        std::size_t n = 0;
        for (const Request& r : server.requests()) {
            n += r.target.find("GetFriendList") != std::string::npos;
        }
        return n;
    }
};

TEST_F(Friends, FriendsOfMarkedPlayersPartiesAndPictures) {
    auto session = online();
    // The cheater was met once, offline: the history has the name they were last seen with.
    load(*session, "#  3 \"Cheat Then\" [U:1:900] 00:01\n", DAY - 86400);
    session->units().steam.set_steam_api_key(KEY);
    load(*session, NINE, DAY);
    EXPECT_EQ(session->tints(),
              (std::vector<Tint>{Tint::Suspicious, Tint::None, Tint::None, Tint::None, Tint::Name,
                                 Tint::Name, Tint::None, Tint::None, Tint::None}));
    EXPECT_EQ(friend_requests(), 9u);  // the private list stopped nothing
    const std::vector<std::string> told = notice(*session);
    EXPECT_NE(std::find(told.begin(), told.end(),
                        "Friends of marked players: #5 Sniper (friend of Cheat Then [U:1:900])"),
              told.end())
        << testing::PrintToString(told);
    EXPECT_EQ(session->row_facts(0).lines,
              (std::vector<std::string>{"Friends with Cheat Then [U:1:900] (cheater)",
                                        "Friends in this game: #6 Private",
                                        "Account made before 2003-10", "Steam level 31"}));
    // A private list still shows the friends whose lists name it.
    EXPECT_EQ(session->row_facts(1).lines.front(), "Friends in this game: #5 Sniper");
    EXPECT_EQ(session->row_facts(2).lines,
              (std::vector<std::string>{"Friends in this game: #8 Heavy", "Steam name: Real Pyro",
                                        "Account made before 2003-10", "Steam level 33"}));
    EXPECT_EQ(session->row_facts(3).lines.front(), "Friends in this game: #7 Pyro");
    EXPECT_EQ(session->row_facts(4).lines.front(), "Same picture as #10 Engineer");
    EXPECT_EQ(session->row_facts(8).lines.front(), "Profile not set up");

    // The Players window: friends of a player by name or ID, once the history gives the list.
    PlayersUnit& players = session->units().players;
    const auto names = [&] {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < players.players().size(); ++i) {
            all.push_back(players.players().cell(i, PlayersColumn::Name) + "/" +
                          players.players().cell(i, PlayersColumn::SteamName));
        }
        return all;
    };
    players.search("friend:pyro");
    settle(*session);
    EXPECT_EQ(names(), std::vector<std::string>{"Heavy/"});
    players.search("Friend: [U:1:31]");
    settle(*session);
    EXPECT_EQ(names(), (std::vector<std::string>{"Private/", "Cheat Then/"}));
    players.search("pyro");
    EXPECT_EQ(names(), std::vector<std::string>{"Pyro/Real Pyro"});

    // Marking the friend in the game makes its friends amber at once; the marked one stays as
    // its mark says.
    session->units().marks.set_mark(session->on_screen()->players[3], "cheater", true, DAY);
    settle(*session);
    EXPECT_EQ(session->tints()[2], Tint::Suspicious);
    EXPECT_EQ(session->tints()[3], Tint::Bad);
    // A friend the user trusts taints no one.
    session->units().trust.set_trusted(76561197960265728u + 34, true);
    settle(*session);
    EXPECT_EQ(session->tints()[2], Tint::None);

    // Within 7 days, no friend list is asked again, from this copy or the next.
    load(*session, NINE, DAY + 13 * 3600);
    EXPECT_EQ(friend_requests(), 9u);
    auto next = online();
    load(*next, NINE, DAY + 6 * 86400);
    EXPECT_EQ(friend_requests(), 9u);
    EXPECT_EQ(next->tints()[0], Tint::Suspicious);
    load(*next, NINE, DAY + 8 * 86400);
    EXPECT_EQ(friend_requests(), 18u);
    // The key went to the Web API alone, for each request.
    for (const Request& r : server.requests()) {
        EXPECT_TRUE(r.target.rfind("/ISteamUser/", 0) == 0 ||
                    r.target.rfind("/IPlayerService/GetSteamLevel/", 0) == 0)
            << r.target;
    }
}

#ifndef _WIN32
// The user's own picture, taken by another player, is no sign: the account last signed in to
// the user's Steam (its loginusers.vdf) is one of the two with the wave's picture.
TEST_F(Friends, APictureTheUsersOwnAccountHasIsNoSign) {
    const fs::path steam = dir / "home" / ".steam" / "steam";
    fs::create_directories(steam / "steamapps");
    fs::create_directories(steam / "config");
    files::write(steam / "config" / "loginusers.vdf",
                 "\"users\" { \"" + std::to_string(76561197960265728u + 99) +
                     "\" { \"MostRecent\" \"0\" } \"" + std::to_string(76561197960265728u + 36) +
                     "\" { \"AccountName\" \"me\" \"MostRecent\" \"1\" } }");
    const char* was = std::getenv("HOME");
    const std::string home_was = was ? was : "";
    setenv("HOME", (dir / "home").c_str(), 1);
    auto session = online();
    setenv("HOME", home_was.c_str(), 1);
    session->units().steam.set_steam_api_key(KEY);
    load(*session, NINE, DAY);
    EXPECT_EQ(session->units().console.own_account(), 76561197960265728u + 36);
    EXPECT_EQ(session->tints()[4], Tint::None);
    EXPECT_EQ(session->tints()[5], Tint::None);
}
#endif

// Friend lists no Steam gives are refused, that player alone goes unanswered, and the others are
// still asked.
TEST_F(Friends, HostileFriendListsAreRefused) {
#ifdef _WIN32
    // Under Wine the loopback server may be held sending a reply the program stopped reading at
    // its bound (10^6 friends), and answer nothing more; the bounds are the same code on Linux.
    GTEST_SKIP() << "hostile loopback friend lists are tried on Linux";
#endif
    const auto entries = [](std::size_t n) {
        std::string all = R"({"friendslist": {"friends": [)";
        for (std::size_t i = 0; i < n; ++i) {
            all += (i ? "," : "") + friend_entry(900);
        }
        return all + "]}}";
    };
    const struct {
        const char* what;
        std::string body;
        std::string told;
    } cases[] = {
        {"10^6 friends", entries(1000000),
         "Steam's friend lists could not be read: the reply is larger than 2 MiB."},
        {"more friends than Steam allows", entries(FRIENDS_AT_MOST + 1),
         "Steam's friend lists could not be read: not a reply it gives."},
    };
    std::int64_t now = DAY;
    for (const auto& c : cases) {
        hostile = [&c](const Request& r) -> std::optional<Response> {
            if (r.target.find("GetFriendList") == std::string::npos ||
                r.target.find("steamid=76561197960265759") == std::string::npos) {
                return std::nullopt;
            }
            Response out;
            out.body = c.body;
            return out;
        };
        const std::size_t before = friend_requests();
        auto session = online();
        session->units().steam.set_steam_api_key(KEY);
        load(*session, NINE, now);
        EXPECT_EQ(notice(*session).back(), c.told) << c.what;
        EXPECT_EQ(session->tints()[0], Tint::None) << c.what;
        EXPECT_EQ(friend_requests() - before, 9u) << c.what;
        now += 8 * 86400;  // every list asked anew
    }
}

using testing_pictures::jpeg;
using testing_pictures::png_bomb;

TEST(Pictures, OnlyJpegAndPngWithinTheirBoundsMayBeDecoded) {
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::pair<int, int>> header;
        bool allowed;
    } cases[] = {
        {"a 32-pixel JPEG", jpeg(32, 32), std::make_pair(32, 32), true},
        {"a JPEG of the largest size", jpeg(184, 184), std::make_pair(184, 184), true},
        {"a JPEG one pixel too wide", jpeg(185, 184), std::make_pair(185, 184), false},
        {"a JPEG of 65,535 pixels a side", jpeg(65535, 65535), std::make_pair(65535, 65535), false},
        {"a JPEG cut before its frame", jpeg(32, 32).substr(0, 22), std::nullopt, false},
        {"a JPEG of 64 KiB and a byte", jpeg(32, 32) + std::string(PICTURE_BYTES, '\0'),
         std::make_pair(32, 32), false},
        {"a PNG of 184 pixels", png_bomb(184), std::make_pair(184, 184), true},
        {"a PNG bomb", png_bomb(65535), std::make_pair(65535, 65535), false},
        {"a PNG cut in its header", png_bomb(32).substr(0, 20), std::nullopt, false},
        {"a GIF", "GIF89a\x20\x00\x20\x00", std::nullopt, false},
        {"nothing", "", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const std::optional<PictureHeader> h = read_picture_header(c.bytes);
        std::optional<std::pair<int, int>> size;
        if (h) {
            size = std::make_pair(h->width, h->height);
        }
        EXPECT_EQ(size, c.header) << c.what;
        EXPECT_EQ(picture_allowed(c.bytes), c.allowed) << c.what;
    }
}

// The players' pictures: fetched while online from where the profile says, without the key,
// kept in the history, and bounded before the decoder sees them.
TEST_F(Friends, PicturesAreFetchedBoundedAndKept) {
#ifdef _WIN32
    // Under Wine the loopback server is held sending the 100 MB picture that the program stopped
    // reading at its bound, and answers nothing more; the bounds are the same code on Linux.
    GTEST_SKIP() << "hostile loopback pictures are tried on Linux";
#endif
    const std::string huge(std::size_t{100} << 20, 'x');
    const std::map<std::string, std::string> files = {
        {"/ok.jpg", jpeg(32, 32)},         {"/huge.jpg", huge},
        {"/bomb.png", png_bomb(65535)},    {"/gif", "GIF89a\x20\x00\x20\x00"},
        {"/wide.jpg", jpeg(65535, 65535)}, {"/tall.jpg", jpeg(32, 185)},
    };
    Server pictures([&files](const Request& r) {
        Response out;
        const auto it = files.find(r.target);
        if (it == files.end()) {
            out.status = 404;
        } else {
            out.body = it->second;
        }
        return out;
    });
    const char* paths[] = {"/ok.jpg",   "/huge.jpg", "/bomb.png", "/gif",
                           "/tall.jpg", "/wide.jpg", "/none"};
    std::string listing;
    profiles.clear();
    for (int i = 0; i < 7; ++i) {
        const int account = 41 + i;
        listing += "# " + std::to_string(account) + " \"P" + std::to_string(i) +
                   "\" [U:1:" + std::to_string(account) + "] 00:01\n";
        profiles[account] = R"("avatarhash": ")" + std::string(40, static_cast<char>('1' + i)) +
                            R"(", "avatar": ")" + pictures.url(paths[i]) + R"(")";
    }
    std::atomic<int> decoded{0};
    const FaceDecoder decoder = [&decoded](std::string_view bytes) -> std::optional<Face> {
        ++decoded;
        const std::optional<PictureHeader> h = read_picture_header(bytes);
        return h ? std::optional<Face>(Face{h->width, h->height, {}, {}}) : std::nullopt;
    };
    const auto faces = [](Session& session) {
        std::vector<int> widths;
        for (const Player& p : session.on_screen()->players) {
            const Face* f = session.units().faces.face(p.steamid.as_64());
            widths.push_back(f ? f->width : 0);
        }
        return widths;
    };
    const std::vector<int> ONE = {32, 0, 0, 0, 0, 0, 0};

    auto session = online();
    session->units().faces.set_decoder(decoder);
    session->units().steam.set_steam_api_key(KEY);
    load(*session, listing, DAY);
    EXPECT_EQ(faces(*session), std::vector<int>(7, 0));  // asked for now
    settle(*session);
    EXPECT_EQ(faces(*session), ONE);
    EXPECT_EQ(decoded, 1);  // nothing else reached the decoder
    EXPECT_EQ(pictures.requests().size(), 7u);
    for (const Request& r : pictures.requests()) {
        EXPECT_EQ(r.target.find(KEY), std::string::npos) << r.target;
    }

    // The next start reads it from the history, and fetches nothing offline.
    auto next = online();
    next->units().faces.set_decoder(decoder);
    next->units().steam.set_steam_api_key("");
    load(*next, listing, DAY + 60);
    faces(*next);
    settle(*next);
    EXPECT_EQ(faces(*next), ONE);
    EXPECT_EQ(pictures.requests().size(), 7u);
    EXPECT_EQ(decoded, 2);
}

}  // namespace
