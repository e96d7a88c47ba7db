// A test's own folder for a Session, of a user who has run Lystrel before (its settings file is
// there): lists put into its lists folder, and a session started in it as the window has one
// once it shows. Dates in UTC.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files.h"
#include "handed.h"
#include "session.h"

// What a window that draws the session would be told.
class Told : public Observer {
  public:
    void changed(unsigned what) override { changes |= what; }
    // What changed since it was last asked.
    unsigned take() { return std::exchange(changes, 0u); }

  private:
    unsigned changes = 0;
};

class Workflow : public files::Folder {
  protected:
    void SetUp() override {
        files::Folder::SetUp();
        files::use_utc();
        files::write(file, "{}");
    }

    // A list file in the lists folder.
    void list(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(dir / "lystrel-lists");
        files::write(dir / "lystrel-lists" / name, text);
    }

    // A session in the test's folder, not yet started.
    std::unique_ptr<Session> made() { return std::make_unique<Session>(dir, handed.post()); }

    // A session that has started, its lists and history read.
    std::unique_ptr<Session> started(std::int64_t now = 0) {
        auto session = made();
        session->start(now);
        settle(*session);
        return session;
    }

    void settle(const Session& session) { handed.settle(session); }

    // A Load of the text, once all it asked for is done.
    void load(Session& session, std::string_view text, std::int64_t now) {
        session.load(text, now);
        settle(session);
    }

    static std::vector<std::string> notice(const Session& session) {
        return session.notice().lines();
    }

    Handed handed;
};
