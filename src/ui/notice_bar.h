// The notice above the table: at most three lines of text, each one kind of news fitted to the
// width the window gives it (as many of the players it names as fit, then how many more), the
// session's offers as buttons, More for the whole notice, and Close. Its height is that of its
// lines, whatever they say, so that it never covers the table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "notice.h"

class panelNotice : public wxPanel {
  public:
    // Lines shown at most; the rest are behind More.
    static constexpr std::size_t LINES = 3;

    // Hidden until it has something to say; `close` runs when the user closes it.
    panelNotice(wxWindow* parent, std::function<void()> close);

    // The lines and offers to show; none hides it. The parent lays itself out again. Returns
    // whether buttons were taken away (one of them may have had the keyboard).
    bool show(std::vector<NoticeLine> lines, std::vector<Offer> offers);

    // The lines as they show now, fitted to their width, one each.
    std::vector<std::string> shown_lines() const;
    // What the lines shown say, each as a few lines of text hold it.
    std::vector<std::string> lines_text() const;
    // The whole notice, as More shows it.
    std::string whole_text() const;
    // More is offered: a line is cut, or there are more lines than show.
    bool offers_more() const;
    wxButton* more_button() const { return ButtonMore; }
    wxWindow* close_button() const { return ButtonClose; }

  private:
    friend class panelNoticeProbe;

    // Its icon, lines and buttons.
    void build();
    // Fits each line shown to the width it has now.
    void fit();
    // The whole notice in a dialog, to read and copy.
    void show_whole();

    std::vector<NoticeLine> lines;
    std::vector<Offer> offers;
    std::function<void()> on_close;
    bool cut = false;  // a line shows less than it says

    wxBoxSizer* SizerLines = nullptr;
    wxBoxSizer* SizerButtons = nullptr;
    wxStaticText* StaticLines[LINES] = {};
    std::vector<wxButton*> ButtonOffers;
    wxButton* ButtonMore = nullptr;
    wxWindow* ButtonClose = nullptr;
};
