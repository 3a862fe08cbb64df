// The generic body generator and its front faces: 52 cars built from one row of numbers each.
#include "game/cast/car_models.h"
#include "game/cast/car_parts.h"

namespace zb {

using namespace parts;

namespace {

// Short names that keep the seven flags of a row readable on one line. The rows are positional, so
// a flag's meaning comes from its place alone; see the column list below.
constexpr bool T = true, F = false;

//  id, kind, body, roof, hood, boot, grille, wr (0: none), chrome_line, rails, spare, spoiler,
//  scoop, wing, quad_tail
const std::vector<CarModels::Spec> SPECS = {
    {"cerato", "sedan", 0.66, 1.08, 0.8, 0.55, "tiger", 0, F, F, F, F, F, F, F},
    {"sonata", "fastback", 0.64, 1.06, 0.85, 0.45, "cascade", 0, T, F, F, F, F, F, F},
    {"tucson", "suv", 0.86, 1.5, 0.7, 0.0, "cascade", 0.3, F, T, F, F, F, F, F},
    {"arrizo5", "sedan", 0.66, 1.08, 0.8, 0.55, "chrome", 0, F, F, F, F, F, F, F},
    {"tiggo7", "suv", 0.84, 1.46, 0.72, 0.0, "chrome", 0.3, F, T, F, F, F, F, F},
    {"haval", "suv", 0.86, 1.5, 0.75, 0.0, "chrome", 0.3, F, T, F, F, F, F, F},
    {"prado", "boxy", 0.95, 1.62, 0.72, 0.0, "chrome", 0.33, F, T, T, F, F, F, F},
    {"landcruiser", "boxy", 0.98, 1.66, 0.8, 0.0, "chrome_big", 0.34, F, T, F, F, F, F, F},
    {"bmw3", "sedan", 0.64, 1.04, 0.88, 0.52, "kidney", 0, F, F, F, F, F, F, F},
    {"bmwx5", "suv", 0.9, 1.52, 0.8, 0.0, "kidney", 0.32, F, T, F, F, F, F, F},
    {"bmwm4", "coupe", 0.6, 0.98, 0.95, 0.45, "kidney_big", 0.27, F, F, F, T, F, F, F},
    {"benz_e", "sedan", 0.65, 1.06, 0.9, 0.52, "star", 0, T, F, F, F, F, F, F},
    {"benz_s", "sedan", 0.67, 1.1, 0.95, 0.58, "star", 0, T, F, F, F, F, F, F},
    {"benz_g", "boxy", 0.95, 1.72, 0.62, 0.0, "star_g", 0.34, F, F, T, F, F, F, F},
    {"p911", "coupe911", 0.58, 0.98, 0.75, 0.2, "frog", 0.27, F, F, F, T, F, F, F},
    {"cayenne", "suv", 0.86, 1.46, 0.8, 0.0, "porsche", 0.32, F, F, F, F, F, F, F},
    {"panamera", "fastback", 0.6, 1.0, 0.9, 0.3, "porsche", 0.28, F, F, F, F, F, F, F},
    {"audi_a6", "sedan", 0.65, 1.06, 0.9, 0.52, "single", 0, F, F, F, F, F, F, F},
    {"audi_q7", "suv", 0.9, 1.52, 0.8, 0.0, "single", 0.32, F, T, F, F, F, F, F},
    {"p207", "hatch", 0.66, 1.1, 0.72, 0.04, "peugeot", 0.25, F, F, F, F, F, F, F},
    {"brilliance", "hatch", 0.66, 1.1, 0.75, 0.04, "chrome", 0, F, F, F, F, F, F, F},
    {"jac_s5", "suv", 0.86, 1.48, 0.74, 0.0, "chrome", 0.3, F, T, F, F, F, F, F},
    {"optima", "fastback", 0.64, 1.04, 0.9, 0.42, "tiger", 0, T, F, F, F, F, F, F},
    {"bmw528", "sedan", 0.66, 1.07, 0.95, 0.56, "kidney", 0, T, F, F, F, F, F, F},
    {"gtr", "coupe", 0.62, 1.02, 0.95, 0.42, "gtr", 0.28, F, F, F, F, F, T, T},
    {"quik", "hatch", 0.66, 1.1, 0.7, 0.04, "chrome", 0, F, F, F, F, F, F, F},
    {"saina", "sedan", 0.66, 1.08, 0.78, 0.55, "cascade", 0, F, F, F, F, F, F, F},
    {"pars", "sedan", 0.66, 1.08, 0.85, 0.55, "peugeot", 0, F, F, F, F, F, F, F},
    {"tara", "sedan", 0.65, 1.06, 0.85, 0.5, "tiger", 0, T, F, F, F, F, F, F},
    {"mazda3", "sedan", 0.64, 1.06, 0.84, 0.54, "single", 0, F, F, F, F, F, F, F},
    {"camry", "sedan", 0.65, 1.07, 0.88, 0.55, "chrome_big", 0, T, F, F, F, F, F, F},
    {"sportage", "suv", 0.86, 1.48, 0.74, 0.0, "tiger", 0.3, F, T, F, F, F, F, F},
    {"xantia", "fastback", 0.65, 1.08, 0.78, 0.4, "chevron", 0, F, F, F, F, F, F, F},
    {"maxima", "sedan", 0.64, 1.04, 0.9, 0.52, "chrome", 0, T, F, F, T, F, F, F},
    {"rana", "sedan", 0.65, 1.06, 0.8, 0.52, "peugeot", 0, F, F, F, F, F, F, F},
    {"p206sd", "sedan", 0.65, 1.05, 0.76, 0.5, "peugeot", 0.25, F, F, F, F, F, F, F},
    {"dignity", "suv", 0.84, 1.4, 0.72, 0.0, "chrome_big", 0.3, F, T, F, F, F, F, F},
    {"genesis", "coupe", 0.6, 0.98, 0.95, 0.42, "cascade", 0.27, F, F, F, T, F, F, T},
    {"subaru", "sedan", 0.64, 1.04, 0.84, 0.5, "hex", 0.27, F, F, F, F, T, T, F},
    {"gt86", "coupe", 0.58, 0.95, 0.88, 0.4, "single", 0.27, F, F, F, T, F, F, F},
    {"golf", "hatch", 0.64, 1.08, 0.72, 0.04, "vw", 0.26, F, F, F, F, F, F, F},
    {"lexus_es", "sedan", 0.65, 1.06, 0.9, 0.55, "spindle", 0, T, F, F, F, F, F, F},
    {"lexus_lx", "boxy", 0.94, 1.6, 0.8, 0.0, "spindle_big", 0.34, F, T, F, F, F, F, F},
    {"aston", "fastback", 0.59, 0.95, 1.02, 0.3, "aston", 0.28, F, F, F, F, F, F, F},
    {"bentley", "fastback", 0.62, 1.01, 0.98, 0.36, "matrix", 0.29, T, F, F, F, F, F, F},
    {"rolls", "sedan", 0.75, 1.2, 1.08, 0.6, "pantheon", 0.31, T, F, F, F, F, F, F},
    {"hummer", "boxy", 0.98, 1.6, 0.78, 0.0, "hummer", 0.38, F, F, F, F, F, F, F},
    {"maserati", "sedan", 0.64, 1.03, 0.98, 0.5, "trident", 0.28, T, F, F, F, F, F, F},
    {"fiat", "hatch", 0.62, 1.08, 0.5, 0.04, "fiat", 0.24, F, F, F, F, F, F, F},
    {"camaro", "coupe", 0.6, 0.95, 0.98, 0.42, "camaro", 0.28, F, F, F, T, F, F, T},
    {"challenger", "coupe", 0.63, 0.99, 1.0, 0.45, "challenger", 0.28, F, F, F, F, T, F, T},
    {"bmwx6", "suvcoupe", 0.9, 1.46, 0.84, 0.0, "kidney_big", 0.33, F, F, F, F, F, F, F},
};

// Decides two things in _gen: the cabin sits 0.04 instead of 0.07 inside the body's sides, and the
// flanks get dark cladding. A new high-bodied kind has to be added here to get both.
bool tall(std::string_view kind) { return kind == "suv" || kind == "boxy" || kind == "suvcoupe"; }

}  // namespace

// SPECS is filled during static initialisation, so an initialiser of a global in another source
// file must not count on its rows being there yet.
const std::vector<CarModels::Spec>& CarModels::specs() { return SPECS; }

// Linear search in which the first match wins, so a second row with the same id would never be
// reached. The pointer leads into SPECS and stays valid for the rest of the run; an id without a
// row gives null.
const CarModels::Spec* CarModels::spec(std::string_view model) {
    for (const auto& s : SPECS)
        if (model == s.id) return &s;
    return nullptr;
}

// Lighter than the 0x15171a of the grille bars, so that the slots drawn over this plate by the
// "hummer" face stand out from it.
Color CarModels::col_dark_face() { return H(0x3a3d40); }

// Works in the frame where +x is the nose, y is up and z runs across the car. An id without a row
// adds nothing to b, so the caller's builder is left as it was.
void CarModels::_gen(Vox& b, const Color& P, std::string_view model) {
    const Spec* sp = spec(model);
    if (!sp) return;
    const Spec& S = *sp;
    const std::string_view kind = S.kind;
    // 1. Derived values.
    const Footprint fp = size(model);
    const double hl = fp.hl, hw = fp.hw;
    // A zero in the row means the default 0.26, not a car without wheels. The value also moves the
    // axles at the end of this method: 0.26 puts the rear one 0.48 from the tail and the front one
    // 0.53 from the nose.
    const double wr = S.wr > 0 ? S.wr : 0.26;
    // The underside of the body follows the wheel size: 0.26 gives 0.221 and 0.33 gives 0.2805.
    // Cladding, bumpers and the lower edge of the front face move with it.
    const double ride = 0.85 * wr;
    const double body = S.body, roof = S.roof;
    const Color dark = H(0x1f2226), glass = H(0x2e3f55);
    // Hood is measured back from the nose and boot forward from the tail. On a half length of 1.3,
    // hood 0.85 and boot 0.45 leave a cabin from x -0.85 to 0.45. Their sum must stay below the
    // full length.
    const double cf = hl - S.hood;
    // A boot of 0 puts the back of the cabin flush with the tail, which is how the "suv" and
    // "boxy" rows get their upright rear.
    const double cr = -hl + S.boot;
    const double inset = tall(kind) ? 0.04 : 0.07;
    const Color cab = lighten(P, 0.04f);
    // Upper edge of the rear window. This default suits a cabin of full height up to its back; the
    // stepped kinds below must lower it, or the pane would stick out above their last step.
    double rear_top = roof - 0.07;
    const double zi = hw - inset;  // the cabin's half width

    // 2. Lower body.
    R(b, -hl, hl, ride, body, -hw, hw, P);
    // 3. Cladding of the tall kinds.
    if (tall(kind))
        for (int sd : SIDES) R(b, -hl, hl, ride, ride + 0.14, sd * hw - 0.03, sd * hw + 0.03, dark);

    // 4. Cabin by kind.
    if (kind == "fastback") {
        // The roof ends 0.4 ahead of the cabin's back, and a lower step fills the rest, 0.03
        // narrower on each side so that the side faces do not line up. With body 0.64 and roof
        // 1.06 the step ends at 0.871 and the rear window at 0.831.
        R(b, cr + 0.4, cf, body, roof, -zi, zi, cab);
        R(b, cr, cr + 0.4, body, lerp(body, roof, 0.55), -zi + 0.03, zi - 0.03, cab);
        rear_top = lerp(body, roof, 0.55) - 0.04;
    } else if (kind == "coupe911") {
        // Like the fastback, with a longer step at half height. Body 0.58 and roof 0.98 give a
        // step top of 0.78 and a window top of 0.74. The third box raises the short tail deck by
        // 0.07.
        R(b, cr + 0.55, cf, body, roof, -zi, zi, cab);
        R(b, cr, cr + 0.55, body, lerp(body, roof, 0.5), -zi + 0.03, zi - 0.03, cab);
        R(b, -hl, cr, body, body + 0.07, -hw + 0.12, hw - 0.12, P);
        rear_top = lerp(body, roof, 0.5) - 0.04;
    } else if (kind == "hatch") {
        // The step is just 0.12 below the roof, so the tail stays steep. The window ends 0.07
        // under that step, which is where the 0.19 comes from.
        R(b, cr + 0.3, cf, body, roof, -zi, zi, cab);
        R(b, cr, cr + 0.3, body, roof - 0.12, -zi + 0.02, zi - 0.02, cab);
        rear_top = roof - 0.19;
    } else if (kind == "suvcoupe") {
        // Three levels falling to the rear, each 0.02 narrower per side than the one ahead. With
        // body 0.9 and roof 1.46 they end at 1.46, about 1.337 and 1.18, and the rear window ends
        // at 1.14.
        R(b, cr + 0.65, cf, body, roof, -zi, zi, cab);
        R(b, cr + 0.3, cr + 0.65, body, lerp(body, roof, 0.78), -zi + 0.02, zi - 0.02, cab);
        R(b, cr, cr + 0.3, body, lerp(body, roof, 0.5), -zi + 0.04, zi - 0.04, cab);
        rear_top = lerp(body, roof, 0.5) - 0.04;
    } else if (kind == "boxy") {
        // Takes the plain body paint, not the lightened cabin colour, so cabin and lower body read
        // as one block.
        R(b, cr, cf, body, roof, -zi, zi, P);
    } else {
        // Handles "sedan", "coupe" and "suv", and also any kind string that matches no branch
        // above.
        R(b, cr, cf, body, roof, -zi, zi, cab);
    }

    // 5. Glass.
    const double gy0 = body + 0.05, gy1 = roof - 0.07;
    // The front pane stands 0.05 ahead of the cabin instead of inside it, since a box within the
    // solid cabin would not be seen.
    R(b, cf, cf + 0.05, gy0, gy1, -zi + 0.05, zi - 0.05, glass);
    // Runs from gy0 to the rear_top chosen by the cabin branch. A new kind must leave rear_top
    // above body + 0.05, or the pane has no height.
    R(b, cr - 0.05, cr, gy0, rear_top, -zi + 0.06, zi - 0.06, glass);
    for (int sd : SIDES) {
        const double z = sd * zi;
        // Centred on the cabin's side, so half of its 0.04 thickness shows outside.
        R(b, cr + 0.1, cf - 0.08, gy0 + 0.02, gy1, z - 0.02, z + 0.02, glass);
        // The pillar lies 0.005 further out than the side glass and so covers it, splitting one
        // long pane into two windows without cutting the box.
        if (kind != "boxy") {
            const double px = lerp(cr, cf, 0.48);
            R(b, px, px + 0.07, gy0, gy1, z - 0.025, z + 0.025, cab);
        }
        // Sits on the lower body at hw, not on the cabin at zi, and runs below the waist almost
        // from end to end.
        if (S.chrome_line) R(b, -hl + 0.1, hl - 0.1, body - 0.1, body - 0.06, sd * hw - 0.02, sd * hw + 0.02, H(0xd9dde2));
    }

    // 6. Bonnet lip of the boxy kind.
    if (kind == "boxy") R(b, hl - 0.05, hl + 0.02, body - 0.05, body + 0.02, -hw + 0.02, hw - 0.02, darken(P, 0.15f));
    // 7. Roof rails.
    if (S.rails)
        for (int sd : SIDES) {
            const double z = sd * (zi - 0.08);
            R(b, cr + 0.1, cf - 0.1, roof, roof + 0.06, z - 0.03, z + 0.03, dark);
        }
    // 8. Spare wheel.
    if (S.spare) C(b, -hl - 0.1, (ride + body) / 2 + 0.12, 0, 0.18, 0.6, 0.6, dark, ALL);
    // 9. Boot-lid spoiler.
    if (S.spoiler) R(b, -hl, -hl + 0.2, body, body + 0.08, -hw + 0.1, hw - 0.1, dark);
    // 10. Bonnet scoop.
    if (S.scoop) {
        // Reaches 0.62 ahead of the windscreen line, so a row with this flag needs a hood longer
        // than that. The shortest one here is 0.84, which leaves 0.22 to the nose.
        R(b, cf + 0.22, cf + 0.62, body, body + 0.09, -0.2, 0.2, dark);
        R(b, cf + 0.56, cf + 0.6, body + 0.09, body + 0.11, -0.16, 0.16, H(0x15171a));
    }
    // 11. Rear wing on uprights.
    if (S.wing) {
        // The blade's underside is at body + 0.3, exactly where the uprights on the next line end;
        // change both together.
        R(b, -hl - 0.02, -hl + 0.26, body + 0.3, body + 0.36, -hw + 0.04, hw - 0.04, darken(P, 0.3f));
        for (int sd : SIDES) R(b, -hl + 0.06, -hl + 0.16, body, body + 0.3, 0.45 * sd - 0.03, 0.45 * sd + 0.03, dark);
    }
    // 12. Bumpers.
    R(b, hl, hl + 0.05, ride, ride + 0.16, -hw + 0.04, hw - 0.04, dark);
    // Both bumpers end at ride + 0.16. The same height is passed to _front as y0, so the face
    // begins where the bumper stops.
    R(b, -hl - 0.05, -hl, ride, ride + 0.16, -hw + 0.04, hw - 0.04, dark);
    // 13. Tail lamps.
    for (int sd : SIDES) {
        // Two square lamps a side, with centres 0.14 and 0.34 in from the flank. Each is 0.14
        // wide, which leaves 0.06 between them.
        if (S.quad_tail) {
            for (int k = 0; k < 2; ++k) C(b, -hl - 0.02, body - 0.11, sd * (hw - 0.14 - 0.2 * k), 0.06, 0.14, 0.14, H(0xff2030));
        } else {
            C(b, -hl - 0.02, body - 0.1, sd * (hw - 0.16), 0.06, 0.12, 0.26, H(0xe0242e));
        }
    }
    // 14. Front face.
    _front(b, S.grille, hl, hw, ride + 0.16, body);
    // 15. Wheels.
    _wheels(b, {hl - (wr + 0.22) - 0.05, -hl + (wr + 0.22)}, hw, wr);
}

// Receives the nose position hl, the half width, and the band from the bumper's top y0 to the
// body's top y1. Pieces are layered along +x: a backing plate first, then smaller parts reaching
// further out so that they show in front. An unknown style gets no grille, just the default lamps
// at the end.
void CarModels::_front(Vox& b, std::string_view st, double hl, double hw, double y0, double y1) {
    // The reference height of most grilles. For wheels of 0.26 and body 0.66, y0 is 0.381 and y1
    // is 0.66, so mid is 0.5205.
    const double mid = (y0 + y1) / 2;
    const Color dark = H(0x15171a), chrome = H(0xd9dde2), lamp = H(0xfff6c8);
    // A style that draws its own headlamps must set this, or the default pair after the chain is
    // added on top of them.
    bool own_lamps = false;

    if (st == "kidney" || st == "kidney_big") {
        // Half the grille's height. The dark inset stays 0.03 inside the chrome on all four edges
        // and stands 0.01 ahead of it, which leaves a visible rim. The two halves are 0.04 apart
        // at the centre.
        const double hh = st == "kidney_big" ? 0.13 : 0.09;
        for (int sd : SIDES) {
            R(b, hl, hl + 0.04, mid - hh - 0.02, mid + hh, 0.12 * sd - 0.1, 0.12 * sd + 0.1, chrome);
            R(b, hl + 0.01, hl + 0.05, mid - hh + 0.01, mid + hh - 0.03, 0.12 * sd - 0.07, 0.12 * sd + 0.07, dark);
        }
    } else if (st == "star" || st == "star_g") {
        const double w = st == "star_g" ? 0.26 : 0.32;
        R(b, hl, hl + 0.04, mid - 0.1, mid + 0.1, -w, w, dark);
        for (int k = 0; k < 3; ++k)
            R(b, hl + 0.03, hl + 0.05, mid - 0.06 + 0.06 * k, mid - 0.05 + 0.06 * k, -w + 0.02, w - 0.02, chrome);
        C(b, hl + 0.07, mid, 0, 0.04, 0.1, 0.1, H(0xf4f6f8));
        if (st == "star_g") {
            own_lamps = true;
            for (int sd : SIDES) C(b, hl + 0.02, mid + 0.02, sd * (hw - 0.17), 0.06, 0.2, 0.2, lamp, ALL);
        }
    } else if (st == "single") {
        R(b, hl, hl + 0.04, y0 - 0.04, y1 - 0.03, -0.28, 0.28, dark);
        // Four pieces 0.07 wide at a pitch of 0.1, centred on z -0.15, -0.05, 0.05 and 0.15.
        for (int k = 0; k < 4; ++k) C(b, hl + 0.05, y1 - 0.09, -0.15 + 0.1 * k, 0.02, 0.06, 0.07, chrome);
    } else if (st == "cascade") {
        R(b, hl, hl + 0.04, y0 - 0.02, y1 - 0.05, -0.3, 0.3, dark);
        R(b, hl + 0.03, hl + 0.05, mid - 0.01, mid + 0.01, -0.28, 0.28, chrome);
    } else if (st == "tiger") {
        R(b, hl, hl + 0.04, mid - 0.06, mid + 0.06, -0.3, 0.3, chrome);
        R(b, hl + 0.01, hl + 0.05, mid - 0.04, mid + 0.04, -0.27, 0.27, dark);
    } else if (st == "chrome" || st == "chrome_big") {
        const double w = st == "chrome_big" ? 0.46 : 0.34;
        R(b, hl, hl + 0.04, y0 - 0.02, y1 - 0.03, -w, w, chrome);
        for (int k = 0; k < 3; ++k) {
            // Puts the three slots at 1/6, 1/2 and 5/6 of the height from y0 to y1 - 0.05. With
            // 0.381 and 0.61 they are centred on about 0.419, 0.496 and 0.572. Each is 0.05 tall,
            // so a band lower than 0.15 would make them run together.
            const double yy = lerp(y0, y1 - 0.05, (k + 0.5) / 3);
            R(b, hl + 0.01, hl + 0.05, yy - 0.025, yy + 0.025, -w + 0.04, w - 0.04, dark);
        }
    } else if (st == "chevron") {
        R(b, hl, hl + 0.04, mid - 0.04, mid + 0.06, -0.3, 0.3, dark);
        for (int sd : SIDES) {
            // A V in two steps: the lower pair overlaps at the centre, and the upper pair sits
            // further out.
            R(b, hl + 0.03, hl + 0.06, mid - 0.02, mid + 0.02, 0.05 * sd - 0.06, 0.05 * sd + 0.06, chrome);
            R(b, hl + 0.03, hl + 0.06, mid + 0.02, mid + 0.05, 0.11 * sd - 0.03, 0.11 * sd + 0.03, chrome);
        }
    } else if (st == "porsche") {
        R(b, hl, hl + 0.04, y0 - 0.1, y0 + 0.02, -0.35, 0.35, dark);
    } else if (st == "peugeot") {
        R(b, hl, hl + 0.04, mid + 0.03, mid + 0.08, -0.18, 0.18, dark);
        R(b, hl, hl + 0.04, y0 - 0.12, y0 + 0.04, -0.34, 0.34, dark);
        // Centred on the upper slot, which spans mid + 0.03 to mid + 0.08; move the two together.
        C(b, hl + 0.05, mid + 0.055, 0, 0.02, 0.06, 0.06, chrome);
    } else if (st == "gtr") {
        R(b, hl, hl + 0.04, y0 - 0.1, mid + 0.06, -0.3, 0.3, chrome);
        R(b, hl + 0.01, hl + 0.05, y0 - 0.08, mid + 0.03, -0.27, 0.27, dark);
        R(b, hl + 0.01, hl + 0.05, y0 - 0.14, y0 - 0.08, -0.14, 0.14, dark);
    } else if (st == "hummer") {
        own_lamps = true;
        R(b, hl, hl + 0.03, y0, y1 - 0.02, -0.34, 0.34, col_dark_face());
        for (int k = 0; k < 7; ++k) {
            const double z0 = -0.3 + 0.1 * k;
            R(b, hl + 0.02, hl + 0.05, y0 + 0.05, y1 - 0.07, z0 - 0.025, z0 + 0.025, dark);
        }
        for (int sd : SIDES) C(b, hl + 0.03, mid, sd * (hw - 0.17), 0.06, 0.18, 0.18, lamp, ALL);
    } else if (st == "spindle" || st == "spindle_big") {
        // Half width of the lower part; the upper part takes 62 percent of it, which makes the
        // waisted outline. For 0.3 that is 0.186. The dark insets meet at mid - 0.04, so the two
        // openings look like one.
        const double sw = st == "spindle_big" ? 0.36 : 0.3;
        R(b, hl, hl + 0.04, y0 - 0.1, mid - 0.02, -sw, sw, chrome);
        R(b, hl, hl + 0.04, mid - 0.02, y1 - 0.03, -0.62 * sw, 0.62 * sw, chrome);
        R(b, hl + 0.01, hl + 0.05, y0 - 0.08, mid - 0.04, -sw + 0.04, sw - 0.04, dark);
        R(b, hl + 0.01, hl + 0.05, mid - 0.04, y1 - 0.05, -0.62 * sw + 0.04, 0.62 * sw - 0.04, dark);
    } else if (st == "hex") {
        R(b, hl, hl + 0.04, y0 - 0.06, y1 - 0.03, -0.34, 0.34, dark);
        R(b, hl + 0.03, hl + 0.05, mid - 0.01, mid + 0.02, -0.34, 0.34, chrome);
        C(b, hl + 0.06, mid + 0.01, 0, 0.03, 0.08, 0.1, H(0x3b6bd0));
    } else if (st == "vw") {
        R(b, hl, hl + 0.04, mid - 0.05, mid + 0.07, -0.32, 0.32, dark);
        R(b, hl + 0.03, hl + 0.05, mid + 0.07, mid + 0.1, -0.32, 0.32, chrome);
        C(b, hl + 0.06, mid + 0.01, 0, 0.03, 0.09, 0.09, H(0xeef2f7));
    } else if (st == "pantheon") {
        R(b, hl - 0.02, hl + 0.05, y0, y1 + 0.05, -0.21, 0.21, chrome);
        for (int k = 0; k < 6; ++k) {
            const double z0 = -0.15 + 0.06 * k;
            R(b, hl + 0.03, hl + 0.065, y0 + 0.02, y1 + 0.01, z0 - 0.012, z0 + 0.012, dark);
        }
        R(b, hl - 0.1, hl - 0.02, y1 + 0.05, y1 + 0.17, -0.025, 0.025, chrome);
        R(b, hl - 0.14, hl - 0.08, y1 + 0.11, y1 + 0.15, -0.05, 0.05, chrome);
    } else if (st == "aston") {
        own_lamps = true;
        R(b, hl, hl + 0.04, y0 - 0.08, mid - 0.01, -0.31, 0.31, chrome);
        R(b, hl, hl + 0.04, mid - 0.02, mid + 0.06, -0.24, 0.24, chrome);
        // Reaches hl + 0.062, past the bumper's front at hl + 0.05, so the part of the grille
        // below y0 still shows. The cross bars below start at that same depth.
        R(b, hl + 0.01, hl + 0.062, y0 - 0.06, mid - 0.02, -0.28, 0.28, dark);
        R(b, hl + 0.01, hl + 0.062, mid - 0.02, mid + 0.04, -0.21, 0.21, dark);
        for (int k = 0; k < 3; ++k) {
            const double yy = y0 - 0.03 + 0.05 * k;
            R(b, hl + 0.062, hl + 0.075, yy, yy + 0.012, -0.27, 0.27, chrome);
        }
        for (int sd : SIDES) C(b, hl, y1 - 0.07, sd * (hw - 0.15), 0.08, 0.06, 0.26, lamp);
    } else if (st == "matrix") {
        own_lamps = true;
        R(b, hl, hl + 0.04, y0 - 0.06, y1 - 0.01, -0.24, 0.24, chrome);
        R(b, hl + 0.01, hl + 0.062, y0 - 0.04, y1 - 0.03, -0.21, 0.21, dark);
        // Dividing by 2.0 matters: integer division would put the first two rows at the same
        // height. The factors are 0, 0.5 and 1, and the four columns lie evenly about the centre.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k)
                C(b, hl + 0.075, lerp(y0 - 0.01, y1 - 0.07, r / 2.0), -0.135 + 0.09 * k, 0.015, 0.025, 0.025, chrome);
        for (int sd : SIDES) {
            C(b, hl + 0.02, y1 - 0.08, sd * (hw - 0.12), 0.06, 0.12, 0.12, lamp, ALL);
            C(b, hl + 0.02, y1 - 0.085, sd * (hw - 0.27), 0.06, 0.09, 0.09, lamp, ALL);
        }
    } else if (st == "trident") {
        own_lamps = true;
        R(b, hl, hl + 0.04, y0 - 0.08, y1 - 0.01, -0.3, 0.3, chrome);
        R(b, hl + 0.01, hl + 0.062, y0 - 0.06, y1 - 0.04, -0.26, 0.26, dark);
        for (int k = 0; k < 7; ++k) {
            const double z0 = -0.21 + 0.07 * k;
            R(b, hl + 0.062, hl + 0.075, y0 - 0.05, y1 - 0.05, z0 - 0.012, z0 + 0.012, chrome);
        }
        C(b, hl + 0.08, y1 - 0.07, 0, 0.025, 0.07, 0.05, H(0x3b6bd0));
        for (int sd : SIDES) {
            C(b, hl, y1 - 0.07, sd * (hw - 0.14), 0.08, 0.06, 0.26, lamp);
            // Three upright vents on the flank behind the nose, each 0.04 long and 0.07 behind the
            // last, from hl - 0.46 back to hl - 0.64.
            for (int k = 0; k < 3; ++k)
                R(b, hl - 0.5 - 0.07 * k, hl - 0.46 - 0.07 * k, y1 - 0.2, y1 - 0.06, sd * hw - 0.02, sd * hw + 0.02, chrome);
        }
    } else if (st == "fiat") {
        own_lamps = true;
        R(b, hl, hl + 0.04, mid - 0.06, mid + 0.02, -0.3, 0.3, chrome);
        R(b, hl + 0.01, hl + 0.05, mid - 0.035, mid, -0.27, 0.27, dark);
        C(b, hl + 0.06, mid + 0.1, 0, 0.03, 0.1, 0.1, H(0xc8242e));
        R(b, hl, hl + 0.04, y0 - 0.1, y0 + 0.02, -0.22, 0.22, dark);
        for (int sd : SIDES) {
            C(b, hl, mid + 0.06, sd * (hw - 0.14), 0.08, 0.2, 0.2, chrome, ALL);
            C(b, hl + 0.03, mid + 0.06, sd * (hw - 0.14), 0.06, 0.15, 0.15, lamp, ALL);
        }
    } else if (st == "camaro") {
        own_lamps = true;
        R(b, hl, hl + 0.04, y0 - 0.1, y1 - 0.06, -0.44, 0.44, dark);
        R(b, hl + 0.03, hl + 0.05, mid - 0.04, mid - 0.01, -0.44, 0.44, chrome);
        C(b, hl + 0.06, mid - 0.025, 0, 0.03, 0.06, 0.16, H(0xe0b41f));
        for (int sd : SIDES) C(b, hl, y1 - 0.07, sd * (hw - 0.2), 0.07, 0.07, 0.3, lamp);
    } else if (st == "challenger") {
        own_lamps = true;
        R(b, hl, hl + 0.04, y0 - 0.1, y1 - 0.06, -0.4, 0.4, dark);
        R(b, hl + 0.03, hl + 0.05, mid - 0.04, mid - 0.015, -0.4, 0.4, chrome);
        for (int sd : SIDES) {
            // Distances in from the flank of the two lamps on a side. The dark surrounds are 0.17
            // wide and 0.2 apart, so 0.03 of paint stays between them.
            for (double in : {0.17, 0.37}) {
                const double zz = sd * (hw - in);
                C(b, hl, y1 - 0.09, zz, 0.08, 0.17, 0.17, dark, ALL);
                C(b, hl + 0.03, y1 - 0.09, zz, 0.06, 0.11, 0.11, lamp, ALL);
            }
        }
    } else if (st == "frog") {
        own_lamps = true;
        for (int sd : SIDES) {
            // These lamps lie on the bonnet rather than on the nose: they span y1 - 0.01 to y1 +
            // 0.09, sunk slightly so that no gap opens underneath.
            C(b, hl - 0.2, y1 + 0.04, sd * (hw - 0.2), 0.22, 0.1, 0.2, lamp);
            R(b, hl, hl + 0.04, y0 - 0.08, y0 + 0.04, 0.35 * sd - 0.12, 0.35 * sd + 0.12, dark);
        }
    }

    // Runs after the whole chain, because the branches decide whether this pair is wanted.
    if (!own_lamps)
        for (int sd : SIDES) C(b, hl + 0.02, y1 - 0.09, sd * (hw - 0.17), 0.06, 0.09, 0.24, lamp);
}

}  // namespace zb
