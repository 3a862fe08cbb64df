// The first button under a control, depth first, that shows a given text: how the shell tests
// press what a screen offers.
#pragma once

#include <string>

#include "platform/ui/widgets.h"

inline zb::ui::Button* find_button(zb::ui::Control* c, const std::string& text) {
    if (!c) return nullptr;
    if (auto* b = dynamic_cast<zb::ui::Button*>(c); b && b->text == text) return b;
    for (const auto& ch : c->children())
        if (zb::ui::Button* b = find_button(ch.get(), text)) return b;
    return nullptr;
}
