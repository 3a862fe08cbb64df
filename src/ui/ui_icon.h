#pragma once
// UIIcon: the one widget that draws every pictogram of the interface from filled polygons,
// rectangles, discs, lines and arcs, inside the largest square that fits it. The drawing is kept
// in local coordinates and made again only when the size, kind or colour changes.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace zb {

class UIIcon : public ui::Control {
public:
    static inline const Color NAVY_HOLE = hex("#2b3553");
    // Every kind with a drawing of its own; any other name draws the plain disc.
    static const std::vector<std::string>& kinds();

    explicit UIIcon(std::string kind = "play", Color color = Color(1, 1, 1, 1));
    static std::unique_ptr<UIIcon> make(const std::string& kind, Color color = Color(1, 1, 1, 1));
    // Without a colour (red below zero) the colour stays.
    void set_kind(const std::string& kind, Color color = Color(-1, 0, 0, 0));

    std::string kind;
    Color color;

    // Unit-square mapping of the current size.
    glm::vec2 P(float x, float y) const;
    float S() const;

    void draw(ui::DrawList& dl, const Color& m) override;
    // The drawing of the current kind at the current size, in local coordinates.
    const ui::DrawList& drawing();

private:
    void rebuild();
    void poly(const std::vector<glm::vec2>& unit_pts, const Color& c);
    void rect(float x, float y, float w, float h, const Color& c);
    void disc(float x, float y, float r, const Color& c);
    void line(float x0, float y0, float x1, float y1, float w, const Color& c);
    void polyline(const std::vector<glm::vec2>& unit_pts, float w, const Color& c);
    void arc(float cx, float cy, float r, float a0, float a1, int points, float w, const Color& c);
    void _star(float cx, float cy, float r, const Color& c);
    ui::DrawList cache_;
    std::string cached_kind_;
    Color cached_color_{-1, 0, 0, 0};
    glm::vec2 cached_size_{-1, -1};
};

}  // namespace zb
