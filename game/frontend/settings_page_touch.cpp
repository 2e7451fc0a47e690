// The settings page's Touch section: the layout's editor, the left-handed mirror and the
// reset, all on TouchLayout (game/player/touch_layout.h), which the player follows at once.

#include "game/frontend/settings_page.h"
#include "game/frontend/touch_layout_editor.h"

std::vector<SettingsPage::Row> SettingsPage::TouchRows() const {
    using Kind = Row::Kind;
    TouchLayout& l = TouchLayout::Get();
    return {
        {"Edit layout", Kind::Action, nullptr, 0, 1, nullptr, nullptr, {}, {}, nullptr, &SettingsPage::EditTouchLayout},
        {"Left-handed", Kind::Toggle, nullptr, 0, 1, &l.leftHanded},
        {"Reset touch layout", Kind::Action, nullptr, 0, 1, nullptr, nullptr, {}, {}, nullptr, &SettingsPage::ResetTouchLayout},
    };
}

void SettingsPage::EditTouchLayout() { TouchLayoutEditor::Show(world()); }

void SettingsPage::ResetTouchLayout() { TouchLayout::Get().Reset(); }
