// A test's own folder for a Workspace: lists put into its lists folder, and a workspace started
// in it as the window has one once it shows. Dates in UTC.
#pragma once

#include <memory>
#include <string>

#include "files.h"
#include "workspace.h"

// Reads the lists folder, as the window does on a thread of its own.
inline Outcome read_lists(Workspace& ws) {
    if (std::shared_ptr<ListsJob> job = ws.lists_job()) {
        job->run([] {});
    }
    return ws.take_lists();
}

class Workflow : public files::Folder {
  protected:
    void SetUp() override {
        files::Folder::SetUp();
        files::use_utc();
    }

    // A list file in the lists folder.
    void list(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(dir / "lystrel-lists");
        files::write(dir / "lystrel-lists" / name, text);
    }

    // A workspace that has started, its lists read.
    std::unique_ptr<Workspace> started() const {
        auto ws = std::make_unique<Workspace>(dir);
        ws->start();
        read_lists(*ws);
        return ws;
    }
};
