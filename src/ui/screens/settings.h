#pragma once
// The settings screen (orientation, the five device switches, the driver's name, erasing the
// progress, the version), the erase confirmation, the help screen and the pause screen of a run.
// Every switch is stored in the profile at once, applied through the shell's apply_settings, and
// its screen is built again in place (no `closed` in between).
#include <string>
#include <vector>

#include "platform/core/color.h"

namespace zb {

class Save;
class Screens;

void open_settings(Screens& s);
void open_reset_confirm(Screens& s);
void open_help(Screens& s);
void open_pause(Screens& s);

// ---- what the screens show, as plain values ----
struct SwitchRow {
    std::string field, label, icon;
    bool on = false;
    std::string text;  // "روشن" or "خاموش"
    Color col, dark;
};
// The five switches in the screen's order, read from the profile.
std::vector<SwitchRow> settings_switches(const Save& save);
// Flips a switch by its field name and saves the profile; false for an unknown name.
bool flip_setting(Save& save, const std::string& field);

struct OrientationRow {
    std::string icon;  // "portrait" or "landscape"
    bool portrait = true;
    Color portrait_col, portrait_dark, landscape_col, landscape_dark;
};
OrientationRow orientation_row(const Save& save);

// The name row: "تأیید" is enabled exactly when the cleaned text differs from the stored name.
bool name_confirm_enabled(const std::string& typed, const std::string& stored);
struct NameOutcome {
    bool stored = false;   // the profile took the name (cleaned)
    std::string name;      // what the field shows afterwards
    std::string message;   // the reason or "اسم ذخیره شد."
    Color col;             // RED for a reason, CASH when stored
};
// Tests the text as typed with the name check; stores the cleaned name and saves when it passes.
NameOutcome confirm_name(Save& save, const std::string& typed);

struct PauseToggle {
    std::string field, icon;
    Color bg, icon_col;
};
// The pause screen's sound and music buttons.
std::vector<PauseToggle> pause_toggles(const Save& save);

// The help lines: icon and sentence (the steering line differs by orientation).
struct HelpLine {
    std::string icon, text;
};
std::vector<HelpLine> help_lines(bool portrait);

// The settings footer.
std::string version_footer(const std::string& version);

}  // namespace zb
