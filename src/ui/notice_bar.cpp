#include "notice_bar.h"

#include <algorithm>
#include <utility>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "wx_text.h"

namespace {

// The bar's background: the window's own, tinted blue as an information, so that it reads as
// apart from the window in light and dark themes alike.
wxColour notice_colour() {
    const wxColour base = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const bool dark = base.Red() + base.Green() + base.Blue() < 3 * 128;
    const int percent = dark ? 35 : 22;
    const wxColour hue(53, 132, 228);
    auto mix = [percent](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>((a * (100 - percent) + b * percent) / 100);
    };
    return wxColour(mix(base.Red(), hue.Red()), mix(base.Green(), hue.Green()),
                    mix(base.Blue(), hue.Blue()));
}

// The line as it fits in `width` pixels of `w`'s font: as many of its items as fit, then how
// many more; cut at the end when even one does not. `whole` tells whether all of it shows.
wxString fitted(const wxWindow& w, const NoticeLine& line, int width, bool& whole) {
    auto fits = [&w, width](const wxString& text) { return w.GetTextExtent(text).x <= width; };
    const std::size_t n = line.items.size();
    wxString text = to_wx(line.text());
    whole = n >= line.count;
    if (fits(text)) {
        return text;
    }
    whole = false;
    // The most items that fit: fewer items are never longer, but for the count of the rest.
    std::size_t best = 0;
    std::size_t lo = 1;
    std::size_t hi = n > 0 ? n - 1 : 0;
    while (lo <= hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(to_wx(line.text(mid)))) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best > 0) {
        return to_wx(line.text(best));
    }
    const wxClientDC dc(const_cast<wxWindow*>(&w));
    if (n == 0) {
        return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, width);
    }
    // Not even one whole: the first, cut short, and how many more there are.
    NoticeLine first = line;
    first.items.assign(1, std::string());
    const int room = width - w.GetTextExtent(to_wx(first.text(1))).x;
    const wxString item = to_wx(line.items[0]);
    if (room <= w.GetTextExtent(item.Left(3)).x) {
        return wxControl::Ellipsize(to_wx(line.text(1)), dc, wxELLIPSIZE_END, width);
    }
    first.items[0] = wxControl::Ellipsize(item, dc, wxELLIPSIZE_END, room).utf8_string();
    return to_wx(first.text(1));
}

}  // namespace

panelNotice::panelNotice(wxWindow* parent, std::function<void()> close)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      on_close(std::move(close)) {
    Hide();
    // A new width fits the lines anew: as many players as it holds.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
        Layout();
        fit();
    });
}

void panelNotice::build() {
    SetBackgroundColour(notice_colour());
    const int border = FromDIP(4);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* icon =
        new wxStaticBitmap(this, wxID_ANY,
                           wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MESSAGE_BOX,
                                                          FromDIP(wxSize(16, 16))));
    sizer->Add(icon, wxSizerFlags(0).CentreVertical().Border(wxLEFT | wxRIGHT, 2 * border));

    SizerLines = new wxBoxSizer(wxVERTICAL);
    for (wxStaticText*& line : StaticLines) {
        // Its width is the bar's to give, not its text's: the text is fitted to it.
        line = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        line->SetMinSize(wxSize(FromDIP(40), -1));
        SizerLines->Add(line, wxSizerFlags(0).Expand());
    }
    sizer->Add(SizerLines, wxSizerFlags(1).CentreVertical().Border(wxTOP | wxBOTTOM, border));

    SizerButtons = new wxBoxSizer(wxHORIZONTAL);
    // TRANSLATORS: The notice's button that shows the whole notice.
    ButtonMore = new wxButton(this, wxID_ANY, _(L"&More\u2026"), wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT);
    ButtonMore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { show_whole(); });
    SizerButtons->Add(ButtonMore, wxSizerFlags(0).CentreVertical().Border(wxLEFT, border));
    wxBitmapButton* close_button = wxBitmapButton::NewCloseButton(this, wxID_CLOSE);
    // TRANSLATORS: The tooltip of the notice's close button.
    close_button->SetToolTip(_("Close"));
    ButtonClose = close_button;
    ButtonClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Once the click is over: closing takes this button away.
        CallAfter([this] { on_close(); });
    });
    SizerButtons->Add(ButtonClose,
                      wxSizerFlags(0).CentreVertical().Border(wxLEFT | wxRIGHT, border));
    sizer->Add(SizerButtons, wxSizerFlags(0).CentreVertical());
    SetSizer(sizer);
}

bool panelNotice::show(std::vector<NoticeLine> new_lines, std::vector<Offer> new_offers) {
    if (!SizerLines) {
        // Made when it first has something to say: most starts have nothing, and its icon and
        // buttons would cost the window's first showing a few milliseconds.
        if (new_lines.empty()) {
            return false;
        }
        build();
    }
    lines = std::move(new_lines);
    bool taken = false;
    std::vector<std::string> had;
    for (const Offer& o : offers) {
        had.push_back(o.label);
    }
    std::vector<std::string> labels;
    for (const Offer& o : new_offers) {
        labels.push_back(o.label);
    }
    offers = std::move(new_offers);
    if (labels != had) {
        taken = !ButtonOffers.empty();
        for (wxButton* b : ButtonOffers) {
            b->Destroy();
        }
        ButtonOffers.clear();
        for (std::size_t i = 0; i < offers.size(); ++i) {
            auto* b = new wxButton(this, wxID_ANY, to_wx(offers[i].label), wxDefaultPosition,
                                   wxDefaultSize, wxBU_EXACTFIT);
            // What the offer does runs once the click is over: it may take this button away.
            b->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
                if (i < offers.size()) {
                    CallAfter([action = offers[i].action] { action(); });
                }
            });
            SizerButtons->Insert(i, b, wxSizerFlags(0).CentreVertical().Border(wxLEFT, FromDIP(4)));
            ButtonOffers.push_back(b);
        }
    }
    for (std::size_t i = 0; i < LINES; ++i) {
        StaticLines[i]->Show(i < lines.size());
    }
    if (lines.empty()) {
        taken = taken || IsShown();
        Hide();
        return taken;
    }
    Show();
    Layout();
    fit();
    return taken;
}

void panelNotice::fit() {
    if (lines.empty()) {
        return;
    }
    const int width = StaticLines[0]->GetSize().x;
    cut = lines.size() > LINES;
    for (std::size_t i = 0; i < LINES && i < lines.size(); ++i) {
        bool whole = true;
        StaticLines[i]->SetLabelText(fitted(*StaticLines[i], lines[i], width, whole));
        cut = cut || !whole;
    }
    const std::size_t hidden = lines.size() > LINES ? lines.size() - LINES : 0;
    // TRANSLATORS: The notice's button that shows the whole notice: %1$s is the number of its
    // lines that do not show.
    const wxString more = hidden > 0 ? wx_format(wxPLURAL(L"%1$s &more\u2026", L"%1$s &more\u2026",
                                                          static_cast<unsigned>(hidden)),
                                                 {words::number(static_cast<std::int64_t>(hidden))})
                                     : _(L"&More\u2026");
    bool relayout = false;
    if (ButtonMore->GetLabel() != more) {
        ButtonMore->SetLabel(more);
        relayout = true;
    }
    if (ButtonMore->IsShown() != cut) {
        ButtonMore->Show(cut);
        relayout = true;
    }
    if (relayout) {
        // The buttons took another width: the lines are fitted to the width they have then.
        Layout();
        const int now = StaticLines[0]->GetSize().x;
        for (std::size_t i = 0; now != width && i < LINES && i < lines.size(); ++i) {
            bool whole = true;
            StaticLines[i]->SetLabelText(fitted(*StaticLines[i], lines[i], now, whole));
        }
    }
}

std::vector<std::string> panelNotice::shown_lines() const {
    std::vector<std::string> out;
    if (!IsShown()) {
        return out;
    }
    for (std::size_t i = 0; i < LINES && i < lines.size(); ++i) {
        out.push_back(StaticLines[i]->GetLabelText().utf8_string());
    }
    return out;
}

std::vector<std::string> panelNotice::lines_text() const {
    std::vector<std::string> out;
    if (!IsShown()) {
        return out;
    }
    for (std::size_t i = 0; i < LINES && i < lines.size(); ++i) {
        out.push_back(lines[i].short_text());
    }
    return out;
}

std::string panelNotice::whole_text() const {
    std::string text;
    for (const NoticeLine& line : lines) {
        text += (text.empty() ? "" : "\n\n") + line.text();
    }
    return text;
}

bool panelNotice::offers_more() const {
    return IsShown() && ButtonMore->IsShown();
}

void panelNotice::show_whole() {
    // TRANSLATORS: The title of the dialog that shows the whole notice.
    wxDialog dialog(wxGetTopLevelParent(this), wxID_ANY, _("Notice"), wxDefaultPosition,
                    FromDIP(wxSize(640, 400)), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(&dialog, wxID_ANY, to_wx(whole_text()), wxDefaultPosition,
                                wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    sizer->Add(text, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxCLOSE),
               wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    dialog.SetSizer(sizer);
    dialog.SetEscapeId(wxID_CLOSE);
    dialog.SetAffirmativeId(wxID_CLOSE);
    dialog.CentreOnParent();
    text->SetFocus();
    dialog.ShowModal();
}
