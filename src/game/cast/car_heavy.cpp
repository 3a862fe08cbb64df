// Hand-built two-wheelers (each with its rider), utility, police and heavy vehicles. Parts are
// added in the order of their lists.
#include "game/cast/car_models.h"
#include "game/cast/car_parts.h"

namespace zb {

using namespace parts;

namespace {
// Builds a family of road vehicles out of coloured boxes and rounded parts, each method filling
// the caller's Vox and returning nothing. Coordinates put the front at +x, up at +y and the sides
// at plus and minus z. R is given low and high bounds for x, y and z in turn, while C is given a
// centre followed by three sizes. Bodies come first and trim is laid over their faces, so most
// numbers are tied to a neighbouring part's edge. The methods do not depend on one another, except
// that _sbike starts from a finished _superbike.
const Color GLASS = H(0x2e3f55);
// Also serves as the general dark trim: seats, panniers, handlebars and the tow hook's cable take
// this colour, so changing it affects more than wheels.
const Color TYRE = H(0x1b1c1f);
// HEAD and TAIL colour only the lamps placed directly with C; calls to _lights pass no colour.
const Color HEAD = H(0xfff6c8);
const Color TAIL = H(0xe0242e);
const Color GREEN = H(0x1e8a3c);
// Shared by the riders of _bike, _moped, _scooter and _harley. The _superbike rider has its own
// colour and the _atv rider has no legs.
const Color LEGS = H(0x2d3a55);
}  // namespace

void CarModels::_bike(Vox& b, const Color& P, bool police) {
    C(b, 0.62, 0.3, 0, 0.56, 0.56, 0.14, TYRE, ALL);                          // 1 front wheel
    C(b, -0.62, 0.3, 0, 0.56, 0.56, 0.16, TYRE, ALL);                         // 2 rear wheel
    R(b, -0.55, 0.45, 0.45, 0.8, -0.16, 0.16, P);                             // 3 tank and frame
    R(b, -0.3, 0.2, 0.8, 0.9, -0.18, 0.18, TYRE);                             // 4 seat
    // Starts at x 0.45, where the frame ends, and at y 0.6, just over the front tyre's top at
    // 0.58.
    R(b, 0.45, 0.58, 0.6, 1.1, -0.05, 0.05, H(0x9aa0a7));                     // 5 fork
    R(b, 0.5, 0.58, 1.05, 1.12, -0.4, 0.4, H(0x2c2f34));                      // 6 handlebar
    C(b, 0.62, 0.85, 0, 0.1, 0.16, 0.2, HEAD);                                // 7 headlamp
    R(b, -0.3, 0.1, 0.9, 1.5, -0.22, 0.22, police ? GREEN : H(0xe23a3a));     // 8 torso
    R(b, -0.22, 0.1, 1.5, 1.82, -0.16, 0.16, police ? H(0xf4f1ea) : H(0x2c2f34));  // 9 helmet
    // The inner 0.02 of each leg sinks into the frame, whose half-width is 0.16, so no gap shows
    // between rider and machine.
    R(b, 0.1, 0.35, 0.62, 0.8, -0.26, -0.14, LEGS);                           // 10 left leg
    R(b, 0.1, 0.35, 0.62, 0.8, 0.14, 0.26, LEGS);                             // 11 right leg
}

// The chassis top at 0.62 doubles as the floor of the open bed, which runs from the tailgate at
// -1.38 to the cab's back at 0.3.
void CarModels::_vanet(Vox& b, const Color& P) {
    // 1. Chassis.
    R(b, -1.38, 1.38, 0.3, 0.62, -0.66, 0.66, H(0x2c2f34));
    // 2. Cab.
    R(b, 0.3, 1.38, 0.62, 1.0, -0.66, 0.66, P);
    R(b, 0.35, 1.1, 1.0, 1.45, -0.62, 0.62, lighten(P, 0.05f));
    // 3. Windscreen and side windows.
    R(b, 1.1, 1.14, 1.02, 1.4, -0.56, 0.56, GLASS);
    // Adding the thickness after multiplying by s keeps the low bound first on both sides: 0.61 to
    // 0.65 for s = 1 and -0.65 to -0.61 for s = -1. Writing s * 0.61, s * 0.65 would reverse the
    // pair on the negative side. The cab wall at 0.62 lies inside that range, so the pane shows
    // 0.03 proud. The same pattern is used for side trim throughout.
    for (int s : SIDES) R(b, 0.45, 1.0, 1.05, 1.38, s * 0.63 - 0.02, s * 0.63 + 0.02, GLASS);
    // 4. Bed walls and tailgate.
    R(b, -1.38, 0.3, 0.62, 1.0, -0.66, -0.58, P);
    R(b, -1.38, 0.3, 0.62, 1.0, 0.58, 0.66, P);
    R(b, -1.38, -1.3, 0.62, 1.0, -0.66, 0.66, P);
    // 5. Watermelons.
    for (double x : {-1.1, -0.65, -0.2}) {
        for (double z : {-0.3, 0.25}) {
            // Shifts one row by 0.08 so the load looks less regular, for example -1.1 becomes
            // -1.02. The exact comparison works because z is copied from the same literal 0.25;
            // editing the value in the list alone would silently drop the shift.
            const double xx = z == 0.25 ? x + 0.08 : x;
            C(b, xx, 0.86, z, 0.4, 0.34, 0.44, H(0x2f8a38));
            // A belt 0.02 larger in x and z but only 0.1 high, so it shows as a light stripe
            // around the middle of the fruit.
            C(b, xx, 0.87, z, 0.42, 0.1, 0.46, H(0x5fbf52));
        }
    }
    // One more on top of the pile. Its underside is at 0.99 and the lower ones reach 1.03, so it
    // sinks in by 0.04 instead of hovering.
    C(b, -0.45, 1.16, 0, 0.42, 0.34, 0.44, H(0x2f8a38));
    // 6. Lamps and wheels.
    _lights(b, 1.39, -1.39, 0.52, 0.66);
    _wheels(b, {0.85, -0.85}, 0.66, 0.27);
}

// P paints the body with or without the police kit, which only adds side stripes and a roof bar.
void CarModels::_patrol(Vox& b, const Color& P, bool police) {
    // 1. Body and cabin.
    R(b, -1.32, 1.32, 0.34, 1.0, -0.72, 0.72, P);
    R(b, -1.2, 0.5, 1.0, 1.6, -0.67, 0.67, lighten(P, 0.04f));
    // 2. Glass.
    R(b, 0.5, 0.56, 1.04, 1.52, -0.62, 0.62, GLASS);
    for (int s : SIDES) R(b, -1.1, 0.4, 1.08, 1.5, s * 0.69 - 0.02, s * 0.69 + 0.02, GLASS);
    // 3. Bumper, spare wheel, roof rack.
    R(b, 1.32, 1.4, 0.3, 0.55, -0.67, 0.67, H(0x9aa0a7));
    // Spans x -1.49 to -1.31, just biting into the rear face at -1.32 so that the wheel looks
    // mounted on it.
    C(b, -1.4, 0.75, 0, 0.18, 0.55, 0.55, TYRE);
    R(b, -1.0, 0.3, 1.6, 1.66, -0.62, 0.62, H(0x3a3d42));
    // 4. Lamps.
    _lights(b, 1.33, -1.33, 0.82, 0.72);
    // 5. Police kit.
    if (police) {
        for (int s : SIDES) R(b, -1.32, 1.32, 0.55, 0.75, s * 0.72 - 0.02, s * 0.72 + 0.02, GREEN);
        // Rests on the roof rack: its base at 1.66 is the rack's top, and its x range lies within
        // the rack's. Raising or shortening the rack means moving this bar too.
        R(b, -0.3, 0.1, 1.66, 1.74, -0.55, 0.55, H(0x2c2f34));
    }
    // 6. Wheels.
    _wheels(b, {0.85, -0.85}, 0.72, 0.32);
}

// The deck at 0.7 is the base for both the rails and the boom, so a change in its height has to be
// carried into those parts.
void CarModels::_tow(Vox& b, const Color& P) {
    const Color dark = H(0x2c2f34), steel = H(0x7a8089), yellow = H(0xffcf1f);
    // 1. Chassis and bed deck.
    R(b, -1.95, 1.95, 0.3, 0.58, -0.7, 0.7, dark);
    R(b, -1.95, 0.25, 0.58, 0.7, -0.8, 0.8, steel);
    // 2. Bed rails with yellow bands.
    for (int s : SIDES) {
        R(b, -1.95, 0.25, 0.7, 0.92, s * 0.8 - 0.04, s * 0.8 + 0.04, dark);
        // Half a hundredth thicker than the rail on both faces, which lets the yellow show over
        // the lower 0.08 of a rail 0.22 high.
        R(b, -1.95, 0.25, 0.7, 0.78, s * 0.8 - 0.045, s * 0.8 + 0.045, yellow);
    }
    // 3. Rear plate.
    R(b, -1.99, -1.95, 0.58, 0.9, -0.8, 0.8, dark);
    // 4. Cab.
    R(b, 0.25, 1.95, 0.58, 1.18, -0.8, 0.8, P);
    R(b, 0.3, 1.25, 1.18, 1.78, -0.75, 0.75, lighten(P, 0.05f));
    // 5. Windscreen, side windows, green stripes.
    R(b, 1.25, 1.29, 1.22, 1.7, -0.7, 0.7, GLASS);
    for (int s : SIDES) {
        R(b, 0.45, 1.15, 1.24, 1.7, s * 0.73 - 0.02, s * 0.73 + 0.02, GLASS);
        R(b, 0.25, 1.95, 0.8, 0.96, s * 0.8 - 0.02, s * 0.8 + 0.02, GREEN);
    }
    // 6. Grille.
    R(b, 1.95, 2.0, 0.62, 1.1, -0.5, 0.5, H(0x1f2226));
    // 7. The boom: six steps climbing backward from behind the cab, then head, cable and hook.
    for (int k = 0; k < 6; ++k) {
        // Steps of 0.3 in x match the segment length, so segments meet end to end, while steps of
        // 0.24 in y are smaller than the 0.28 height and leave a 0.04 overlap. The first centre is
        // at x -0.05, y 0.7 on the deck; the last, k = 5, is at x -1.55, y 1.9.
        const double xk = -0.05 - 0.3 * k, yk = 0.7 + 0.24 * k;
        R(b, xk - 0.15, xk + 0.15, yk, yk + 0.28, -0.42, -0.3, dark);
        R(b, xk - 0.15, xk + 0.15, yk, yk + 0.28, 0.3, 0.42, dark);
    }
    // Has the x range of the last boom step, -1.7 to -1.4, and overlaps its top at 2.18. It spans
    // both arms in z and so joins them into one frame.
    R(b, -1.7, -1.4, 2.1, 2.3, -0.42, 0.42, steel);
    // Hangs centred on x -1.55, from the underside of the boom head at 2.1 down to the top of the
    // hook at 1.15. Changing the boom's step count or pitch requires moving the head, cable and
    // hook by hand, since none is computed from the loop.
    R(b, -1.58, -1.52, 1.15, 2.1, -0.03, 0.03, TYRE);
    R(b, -1.66, -1.44, 0.95, 1.15, -0.12, 0.12, yellow);
    // 8. Lamps and three axles.
    _lights(b, 1.96, -1.96, 0.78, 0.7);
    _wheels(b, {1.35, -0.85, -1.55}, 0.8, 0.31);
}

// Also the base layer of _sbike, whose added parts are positioned against the numbers used here.
// Moving the body, tail or rider changes that model as well.
void CarModels::_superbike(Vox& b, const Color& P) {
    // 1. Wheels.
    C(b, 0.68, 0.3, 0, 0.6, 0.6, 0.16, TYRE, ALL);
    C(b, -0.66, 0.3, 0, 0.62, 0.62, 0.2, TYRE, ALL);
    // 2. Body, fairing top, screen.
    R(b, -0.3, 0.75, 0.42, 0.82, -0.18, 0.18, P);
    R(b, 0.35, 0.8, 0.82, 0.98, -0.16, 0.16, P);
    R(b, 0.62, 0.78, 0.98, 1.12, -0.12, 0.12, GLASS);
    // 3. Tail and engine.
    R(b, -0.85, -0.3, 0.72, 0.86, -0.12, 0.12, darken(P, 0.2f));
    R(b, -0.1, 0.4, 0.35, 0.5, -0.1, 0.1, H(0x9aa0a7));
    // 4. Lamps.
    C(b, 0.82, 0.78, 0, 0.06, 0.12, 0.2, HEAD);
    C(b, -0.87, 0.8, 0, 0.04, 0.08, 0.16, TAIL);
    // 5. Rider crouched over the tank.
    R(b, -0.3, 0.3, 0.86, 1.25, -0.2, 0.2, H(0x1c2340));
    // Set forward of the torso and overlapping its top from 1.1 to 1.25, which is what gives the
    // crouched pose.
    R(b, 0.2, 0.5, 1.1, 1.38, -0.15, 0.15, H(0x1b1b1b));
    R(b, 0.15, 0.45, 0.55, 0.72, -0.26, -0.16, H(0x1c2340));
    R(b, 0.15, 0.45, 0.55, 0.72, 0.16, 0.26, H(0x1c2340));
}

void CarModels::_sbike(Vox& b, const Color& P) {
    // Has to run first, because everything below is trim for a machine and rider already in place.
    _superbike(b, P);
    // 1. Windscreen; 2. fairing around the superbike's headlamp.
    R(b, 0.52, 0.62, 1.0, 1.34, -0.2, 0.2, GLASS);
    R(b, 0.45, 0.9, 0.62, 0.9, -0.19, 0.19, lighten(P, 0.05f));
    // 3. Panniers and green stripes.
    for (int s : SIDES) {
        // Spans 0.13 to 0.27 on each side, just outside the tail's half-width of 0.12.
        R(b, -0.85, -0.35, 0.62, 0.95, s * 0.2 - 0.07, s * 0.2 + 0.07, TYRE);
        // Straddles the superbike body's side at 0.18 and stops at y 0.62, where the fairing
        // begins.
        R(b, -0.3, 0.7, 0.5, 0.62, s * 0.185 - 0.01, s * 0.185 + 0.01, GREEN);
    }
    // 4. White helmet top and antenna.
    R(b, 0.2, 0.5, 1.38, 1.5, -0.14, 0.14, H(0xf4f1ea));
    R(b, -0.8, -0.77, 0.95, 1.7, -0.015, 0.015, TYRE);
}

void CarModels::_armored(Vox& b, const Color& P) {
    const Color dark = H(0x1f2226);
    // 1. Body.
    R(b, -1.6, 1.6, 0.3, 1.35, -0.82, 0.82, P);
    // 2. Upper hull and cab top.
    R(b, -1.5, 1.1, 1.35, 2.0, -0.76, 0.76, lighten(P, 0.06f));
    // Lower and slightly narrower than the hull behind it, so the roof steps down from 2.0 to 1.85
    // towards the front.
    R(b, 1.1, 1.5, 1.35, 1.85, -0.72, 0.72, lighten(P, 0.03f));
    // 3. Bands and slit windows.
    for (int s : SIDES) {
        R(b, -1.6, 1.6, 0.62, 0.72, s * 0.82 - 0.03, s * 0.82 + 0.03, dark);
        R(b, -1.6, 1.6, 1.05, 1.12, s * 0.82 - 0.03, s * 0.82 + 0.03, GREEN);
        // Both x bounds carry the same 0.62 * k, so each slit stays 0.34 long with 0.28 between
        // neighbours. The first covers -1.1 to -0.76 and the last 0.76 to 1.1, ending level with
        // the front of the upper hull.
        for (int k = 0; k < 4; ++k) R(b, -1.1 + 0.62 * k, -0.76 + 0.62 * k, 1.5, 1.62, s * 0.75 - 0.02, s * 0.75 + 0.02, GLASS);
    }
    // 4. Windscreen.
    R(b, 1.5, 1.54, 1.4, 1.78, -0.7, 0.7, GLASS);
    // 5. Bull bar.
    R(b, 1.6, 1.74, 0.34, 0.62, -0.78, 0.78, dark);
    R(b, 1.6, 1.68, 0.62, 1.2, -0.5, 0.5, dark);
    // The uprights reach x 1.8, past the cross pieces at 1.74 and 1.68, so they stand out as the
    // foremost part.
    for (int s : SIDES) R(b, 1.6, 1.8, 0.34, 1.25, s * 0.45 - 0.04, s * 0.45 + 0.04, H(0x9aa0a7));
    // 6. Roof hatch and rear door.
    R(b, -0.9, -0.2, 2.0, 2.18, -0.35, 0.35, dark);
    R(b, -1.64, -1.6, 0.4, 1.8, -0.72, 0.72, dark);
    // 7. Lamps and wheels.
    _lights(b, 1.61, -1.61, 0.9, 0.82);
    _wheels(b, {1.0, -1.0}, 0.82, 0.34);
}

void CarModels::_moped(Vox& b, const Color& P) {
    const Color dark = TYRE, shirt = H(0x2d5f9e);
    // 1. Wheels.
    C(b, 0.6, 0.24, 0, 0.48, 0.48, 0.14, dark, ALL);
    C(b, -0.6, 0.24, 0, 0.48, 0.48, 0.16, dark, ALL);
    // 2. Footboard, rear body, seat.
    R(b, -0.3, 0.38, 0.28, 0.4, -0.15, 0.15, darken(P, 0.2f));
    R(b, -0.72, -0.22, 0.32, 0.78, -0.18, 0.18, P);
    // Its top at 0.9 is where the rider's torso starts; the two heights have to move together.
    R(b, -0.72, 0.0, 0.78, 0.9, -0.17, 0.17, dark);
    // 3. Leg shield, fork, handlebar.
    R(b, 0.34, 0.46, 0.4, 1.0, -0.2, 0.2, P);
    R(b, 0.52, 0.62, 0.3, 1.05, -0.04, 0.04, H(0x9aa0a7));
    R(b, 0.5, 0.6, 1.02, 1.1, -0.42, 0.42, dark);
    // 4. Headlamp.
    C(b, 0.62, 0.9, 0, 0.1, 0.16, 0.2, HEAD);
    // 5. Mudguards.
    R(b, 0.38, 0.9, 0.45, 0.5, -0.14, 0.14, darken(P, 0.1f));
    R(b, -0.85, -0.55, 0.4, 0.46, -0.13, 0.13, darken(P, 0.1f));
    // 6. Tail lamp.
    C(b, -0.8, 0.62, 0, 0.05, 0.1, 0.16, TAIL);
    // 7. Rider.
    R(b, -0.5, -0.1, 0.9, 1.5, -0.2, 0.2, shirt);
    R(b, -0.45, -0.05, 1.5, 1.8, -0.15, 0.15, H(0xf4f1ea));
    R(b, -0.1, 0.3, 0.5, 0.84, -0.26, -0.14, LEGS);
    R(b, -0.1, 0.3, 0.5, 0.84, 0.14, 0.26, LEGS);
    // The arms run from the torso's front at -0.1 to 0.52, overlapping the handlebar, which starts
    // at x 0.5 and y 1.02. Moving the bar without them would leave the rider holding nothing.
    R(b, -0.1, 0.52, 1.05, 1.18, -0.3, -0.2, shirt);
    R(b, -0.1, 0.52, 1.05, 1.18, 0.2, 0.3, shirt);
}

void CarModels::_scooter(Vox& b, const Color& P) {
    const Color dark = TYRE, shirt = H(0x2f8a3a), chrome = H(0xd9dde2);
    // 1. Wheels.
    C(b, 0.7, 0.26, 0, 0.52, 0.52, 0.14, dark, ALL);
    C(b, -0.64, 0.26, 0, 0.52, 0.52, 0.17, dark, ALL);
    // 2. Rear body and its top.
    R(b, -0.95, -0.1, 0.34, 0.92, -0.25, 0.25, P);
    R(b, -0.85, -0.2, 0.92, 1.0, -0.22, 0.22, lighten(P, 0.05f));
    // 3. Floorboard, front column, mudguard, fork.
    R(b, -0.1, 0.42, 0.3, 0.42, -0.22, 0.22, darken(P, 0.12f));
    // Ends at 1.2, exactly where the handlebar begins, so it carries the bar as well as acting as
    // the front shield.
    R(b, 0.38, 0.56, 0.34, 1.2, -0.23, 0.23, P);
    R(b, 0.56, 1.0, 0.5, 0.58, -0.12, 0.12, darken(P, 0.1f));
    R(b, 0.62, 0.72, 0.32, 1.12, -0.04, 0.04, chrome);
    // 4. Seat and handlebar.
    R(b, -0.8, -0.02, 1.0, 1.12, -0.2, 0.2, H(0x3a3d42));
    R(b, 0.48, 0.6, 1.2, 1.28, -0.42, 0.42, dark);
    // 5. Lamps and rack.
    C(b, 0.66, 1.1, 0, 0.12, 0.2, 0.2, HEAD, ALL);
    C(b, -0.97, 0.7, 0, 0.05, 0.1, 0.18, TAIL);
    // Fills the ledge left behind the raised body top, which starts at x -0.85 and has the same
    // height range.
    R(b, -0.95, -0.85, 0.92, 1.0, -0.18, 0.18, chrome);
    // 6. Rider.
    R(b, -0.6, -0.2, 1.1, 1.7, -0.2, 0.2, shirt);
    R(b, -0.55, -0.15, 1.7, 2.0, -0.15, 0.15, H(0xd8263a));
    R(b, 0.0, 0.38, 0.62, 1.0, -0.26, -0.14, LEGS);
    R(b, 0.0, 0.38, 0.62, 1.0, 0.14, 0.26, LEGS);
    // Reaches 0.04 into the handlebar in x and 0.03 in y, so arms and bar must be adjusted as a
    // pair.
    R(b, -0.2, 0.52, 1.25, 1.38, -0.3, -0.2, shirt);
    R(b, -0.2, 0.52, 1.25, 1.38, 0.2, 0.3, shirt);
}

void CarModels::_atv(Vox& b, const Color& P) {
    const Color dark = TYRE, shirt = H(0xe8892b);
    // 1. Wheels.
    for (double x : {0.72, -0.72}) {
        for (int s : SIDES) {
            // Wheels are placed directly instead of through _wheels. The tyre covers z 0.43 to
            // 0.77 on the positive side, leaving 0.01 beside the frame's edge at 0.42, and its
            // bottom is at y 0.
            C(b, x, 0.36, s * 0.6, 0.72, 0.72, 0.34, dark, ALL);
            // Covers z 0.77 to 0.79, so the thin disc lies flat against the tyre's outer face. A
            // wider tyre would swallow it.
            C(b, x, 0.36, s * 0.78, 0.3, 0.3, 0.02, H(0xb9bdc4));
        }
    }
    // 2. Frame.
    R(b, -0.95, 0.95, 0.36, 0.62, -0.42, 0.42, H(0x2c2f34));
    // 3. Fenders.
    for (double x : {0.72, -0.72})
        for (int s : SIDES) R(b, x - 0.42, x + 0.42, 0.66, 0.78, s * 0.6 - 0.2, s * 0.6 + 0.2, P);
    // 4. Front body and seat.
    R(b, 0.1, 0.95, 0.62, 1.0, -0.28, 0.28, P);
    R(b, -0.8, 0.1, 0.62, 0.84, -0.26, 0.26, H(0x3a3d42));
    // 5. Racks.
    R(b, -0.95, -0.55, 0.66, 0.72, -0.4, 0.4, H(0x7a8089));
    R(b, 0.7, 1.15, 0.9, 0.96, -0.36, 0.36, H(0x7a8089));
    // 6. Steering column and handlebar.
    R(b, 0.15, 0.25, 1.0, 1.2, -0.04, 0.04, H(0x9aa0a7));
    R(b, 0.1, 0.28, 1.18, 1.26, -0.52, 0.52, dark);
    // 7. Lamps.
    for (int s : SIDES) {
        C(b, 1.0, 0.86, s * 0.22, 0.08, 0.14, 0.2, HEAD);
        C(b, -0.98, 0.74, s * 0.3, 0.05, 0.1, 0.14, TAIL);
    }
    // 8. Rider (no legs).
    R(b, -0.5, -0.08, 0.84, 1.45, -0.22, 0.22, shirt);
    R(b, -0.46, -0.06, 1.45, 1.75, -0.16, 0.16, H(0x2b2f36));
    // The arms climb from seat height to 1.2, overlapping the underside of the handlebar at 1.18.
    R(b, -0.08, 0.3, 0.84, 1.2, -0.3, -0.2, shirt);
    R(b, -0.08, 0.3, 0.84, 1.2, 0.2, 0.3, shirt);
}

void CarModels::_bus(Vox& b, const Color& P) {
    const Color white = H(0xf4f1ea);
    R(b, -3.1, 3.1, 0.3, 2.4, -0.78, 0.78, P);
    // Inset by 0.1 at the ends and 0.05 at the sides, giving the roof a stepped edge.
    R(b, -3.0, 3.0, 2.4, 2.55, -0.73, 0.73, white);
    for (int s : SIDES) {
        R(b, -2.8, 2.6, 1.35, 2.1, s * 0.78 - 0.02, s * 0.78 + 0.02, GLASS);
        R(b, -3.1, 3.1, 0.7, 0.9, s * 0.78 - 0.021, s * 0.78 + 0.021, white);
    }
    R(b, 3.1, 3.14, 1.0, 2.2, -0.7, 0.7, GLASS);
    // The lamp positions lie 0.01 beyond the body's end faces at 3.1 and -3.1; if the length
    // changes, these two values have to follow.
    _lights(b, 3.11, -3.11, 0.6, 0.78);
    _wheels(b, {2.1, -2.1}, 0.78, 0.34);
}

// Lamps are placed by hand here and there is no _lights call, so a change to that helper does not
// reach this truck.
void CarModels::_khavar(Vox& b, const Color& P) {
    const Color wood = H(0x8a5a2b);
    // 1. Chassis.
    R(b, -1.95, 1.95, 0.35, 0.55, -0.7, 0.7, H(0x1f2226));
    // 2. Bonnet and grille.
    R(b, 1.15, 1.95, 0.55, 1.25, -0.62, 0.62, P);
    R(b, 1.95, 2.0, 0.62, 1.18, -0.4, 0.4, H(0xd9dde2));
    // 3. Front fenders and headlamps.
    for (int s : SIDES) {
        R(b, 1.3, 1.9, 0.45, 0.9, s * 0.8 - 0.1, s * 0.8 + 0.04, darken(P, 0.15f));
        C(b, 1.97, 0.95, s * 0.58, 0.06, 0.2, 0.2, HEAD);
    }
    // 4. Cab and roof.
    R(b, 0.35, 1.15, 0.55, 2.0, -0.8, 0.8, P);
    R(b, 0.3, 1.2, 2.0, 2.08, -0.75, 0.75, lighten(P, 0.1f));
    // 5. Glass.
    _glass(b, {1.15, 1.35, -0.7}, {1.19, 1.88, 0.7});
    _side_glass(b, 0.5, 1.0, 1.35, 1.85, 0.8);
    // 6. Bed floor.
    R(b, -1.95, 0.3, 0.55, 0.65, -0.8, 0.8, darken(wood, 0.2f));
    // 7. Side boards, bands, tail lamps.
    for (int s : SIDES) {
        // Centred at 0.765 so that the outer face comes out flush with the bed floor's edge at
        // 0.8. The two bands below then straddle that face by 0.02.
        R(b, -1.95, 0.3, 0.65, 1.45, s * 0.765 - 0.035, s * 0.765 + 0.035, wood);
        R(b, -1.85, 0.2, 0.85, 1.0, s * 0.8 - 0.02, s * 0.8 + 0.02, H(0xffcf1f));
        R(b, -1.85, 0.2, 1.1, 1.22, s * 0.8 - 0.02, s * 0.8 + 0.02, H(0xe23a3a));
        C(b, -1.97, 0.7, s * 0.65, 0.05, 0.14, 0.2, TAIL);
    }
    // 8. Tailboard and headboard.
    R(b, -1.95, -1.88, 0.65, 1.45, -0.8, 0.8, wood);
    // Stands 0.15 higher than the side boards and stops at x 0.3, leaving a 0.05 gap before the
    // cab's back at 0.35.
    R(b, 0.23, 0.3, 0.65, 1.6, -0.8, 0.8, wood);
    // 9. Wheels.
    _wheels(b, {1.5, -1.05, -1.6}, 0.8, 0.34);
}

void CarModels::_van(Vox& b, const Color& P) {
    // 1. Body and nose.
    R(b, -1.45, 1.15, 0.3, 1.7, -0.7, 0.7, P);
    R(b, 1.15, 1.45, 0.3, 0.95, -0.66, 0.66, P);
    R(b, 1.15, 1.3, 0.95, 1.3, -0.64, 0.64, P);
    // 2. Roof.
    R(b, -1.4, 1.05, 1.7, 1.76, -0.62, 0.62, darken(P, 0.06f));
    // 3. Glass.
    _glass(b, {1.15, 1.0, -0.6}, {1.2, 1.6, 0.6});
    _glass(b, {-1.49, 1.0, -0.58}, {-1.45, 1.55, 0.58});
    _side_glass(b, -1.3, 1.05, 1.0, 1.55, 0.7);
    // 4. Door seam and rubbing strip.
    for (int s : SIDES) {
        // Ends at 1.55, level with the top of the side glass, so the seam runs across the window
        // as well as the panel.
        R(b, -0.35, -0.32, 0.4, 1.55, s * 0.7 - 0.02, s * 0.7 + 0.02, darken(P, 0.25f));
        R(b, -1.45, 1.45, 0.3, 0.42, s * 0.7 - 0.03, s * 0.7 + 0.03, H(0x3a3d42));
    }
    // 5. Front bumper.
    R(b, 1.45, 1.5, 0.3, 0.48, -0.65, 0.65, H(0x3a3d42));
    // 6. Lamps and wheels.
    _lights(b, 1.46, -1.46, 0.75, 0.7);
    _wheels(b, {0.95, -0.95}, 0.7, 0.28);
}

void CarModels::_minibus(Vox& b, const Color& P) {
    // 1. Body, nose, grille.
    R(b, -2.3, 1.9, 0.35, 2.0, -0.78, 0.78, P);
    R(b, 1.9, 2.3, 0.35, 1.1, -0.68, 0.68, P);
    R(b, 2.3, 2.34, 0.45, 0.95, -0.35, 0.35, H(0xd9dde2));
    // 2. Glass.
    _glass(b, {1.9, 1.15, -0.68}, {1.94, 1.85, 0.68});
    _glass(b, {-2.34, 1.2, -0.63}, {-2.3, 1.8, 0.63});
    // One long pane on each side; the pillars drawn afterwards divide it into separate windows.
    _side_glass(b, -2.1, 1.75, 1.2, 1.8, 0.78);
    // 3. Red band and window pillars.
    for (int s : SIDES) {
        R(b, -2.3, 2.3, 0.85, 1.02, s * 0.78 - 0.025, s * 0.78 + 0.025, H(0xc8302f));
        for (int k = 0; k < 5; ++k) {
            // Pillar centres run from -1.85 to 1.55 in steps of 0.85, all inside the glass range
            // of -2.1 to 1.75. They use the glass's own heights, 1.2 to 1.8, and the body colour,
            // so a change to the pane's height must be repeated here.
            const double x = -1.85 + 0.85 * k;
            R(b, x - 0.03, x + 0.03, 1.2, 1.8, s * 0.78 - 0.03, s * 0.78 + 0.03, P);
        }
    }
    // 4. Roof rack and luggage.
    R(b, -1.8, 1.2, 2.0, 2.08, -0.55, 0.55, H(0x555a60));
    // Starts at the rack's top, 2.08, and depends on it for support.
    R(b, -1.2, 0.2, 2.08, 2.35, -0.4, 0.4, H(0x8a5a2b));
    // 5. Lamps and wheels.
    _lights(b, 2.31, -2.31, 0.75, 0.78);
    _wheels(b, {1.55, -1.5}, 0.78, 0.32);
}

// P reaches the cab, the fairing and the side bands; the cargo box keeps a fixed pale colour. The
// box ends at x 1.35 and the cab starts at 1.45, which leaves a visible gap between them.
void CarModels::_truck(Vox& b, const Color& P) {
    // 1. Chassis.
    R(b, -2.6, 2.6, 0.4, 0.62, -0.75, 0.75, H(0x1f2226));
    // 2. Cab and roof fairing.
    R(b, 1.45, 2.6, 0.62, 2.15, -0.85, 0.85, P);
    R(b, 1.5, 2.4, 2.15, 2.4, -0.77, 0.77, darken(P, 0.1f));
    // 3. Glass and grille.
    _glass(b, {2.6, 1.35, -0.75}, {2.64, 1.98, 0.75});
    _side_glass(b, 1.9, 2.45, 1.35, 1.95, 0.85);
    R(b, 2.6, 2.66, 0.65, 1.1, -0.5, 0.5, H(0x2c2f34));
    // 4. Cargo box, bands, door seam.
    R(b, -2.6, 1.35, 0.7, 2.7, -0.85, 0.85, H(0xf2f2ee));
    // Stops 0.1 short of the box at both ends and stands 0.025 proud of its side.
    for (int s : SIDES) R(b, -2.5, 1.25, 1.5, 1.85, s * 0.85 - 0.025, s * 0.85 + 0.025, P);
    R(b, -2.64, -2.6, 0.8, 2.6, -0.03, 0.03, H(0x9aa0a7));
    // 5. Lamps and three axles.
    _lights(b, 2.61, -2.61, 0.85, 0.85);
    _wheels(b, {1.9, -1.25, -1.95}, 0.85, 0.36);
}

void CarModels::_trailer(Vox& b, const Color& P) {
    const Color dark = H(0x1f2226), box = H(0xe8e8e4), steel = H(0x9aa0a7);
    // 1. Tractor chassis.
    R(b, 2.6, 4.3, 0.4, 0.62, -0.7, 0.7, dark);
    // 2. Cab, sleeper, roof fairing.
    R(b, 3.2, 4.3, 0.62, 2.25, -0.85, 0.85, P);
    // Narrower than the cab but 0.2 taller, so it remains visible behind it.
    R(b, 2.75, 3.2, 0.62, 2.45, -0.8, 0.8, darken(P, 0.1f));
    R(b, 3.25, 4.1, 2.25, 2.55, -0.75, 0.75, lighten(P, 0.1f));
    // 3. Glass and grille.
    _glass(b, {4.3, 1.4, -0.75}, {4.34, 2.05, 0.75});
    _side_glass(b, 3.6, 4.15, 1.4, 2.0, 0.85);
    R(b, 4.3, 4.36, 0.65, 1.15, -0.55, 0.55, H(0xd9dde2));
    // 4. Exhaust stacks.
    for (int s : SIDES) R(b, 2.9, 3.15, 0.6, 2.3, s * 0.8 - 0.08, s * 0.8 + 0.08, steel);
    // 5. Lamps.
    _lights(b, 4.31, -4.31, 0.85, 0.85);
    // 6. Trailer box.
    R(b, -4.3, 2.65, 0.8, 2.85, -0.85, 0.85, box);
    // 7. Ribs.
    for (int k = 0; k < 12; ++k)
        for (int s : SIDES) R(b, -4.15 + 0.6 * k, -4.07 + 0.6 * k, 0.85, 2.8, s * 0.85 - 0.03, s * 0.85 + 0.03, darken(box, 0.12f));
    // 8. Bands, door seam, trailer chassis.
    for (int s : SIDES) R(b, -3.9, 2.2, 1.6, 2.05, s * 0.85 - 0.035, s * 0.85 + 0.035, P);
    R(b, -4.34, -4.3, 0.9, 2.75, -0.03, 0.03, steel);
    // Covers only the rear of the trailer, enough to carry its three axles between -2.65 and -4.0,
    // and its top meets the box floor at 0.8.
    R(b, -4.3, -2.4, 0.55, 0.8, -0.75, 0.75, dark);
    // 9. Five axles.
    _wheels(b, {3.85, 2.95, -2.65, -3.35, -4.0}, 0.85, 0.36);
}

void CarModels::_crane(Vox& b, const Color& P) {
    const Color dark = H(0x1f2226);
    // 1. Chassis.
    R(b, -3.1, 3.1, 0.42, 0.68, -0.76, 0.76, dark);
    // 2. Cab, glass, beacon.
    R(b, 2.15, 3.1, 0.68, 1.95, -0.86, 0.86, P);
    _glass(b, {3.1, 1.25, -0.76}, {3.14, 1.85, 0.76});
    _side_glass(b, 2.35, 2.95, 1.25, 1.8, 0.86);
    R(b, 2.4, 2.8, 1.95, 2.05, -0.3, 0.3, H(0xff9f1a));
    // 3. Deck.
    R(b, -2.9, 2.1, 0.68, 0.98, -0.86, 0.86, darken(P, 0.15f));
    // 4. Outrigger pads.
    for (double x : {-2.55, 1.75})
        for (int s : SIDES) R(b, x - 0.18, x + 0.18, 0.5, 0.9, s * 0.86 - 0.08, s * 0.86 + 0.12, dark);
    // 5. Superstructure, operator cab (+z side only), its window, counterweight.
    R(b, -2.5, -0.5, 0.98, 1.75, -0.72, 0.72, P);
    R(b, -1.2, -0.45, 0.98, 1.85, 0.3, 0.8, lighten(P, 0.08f));
    R(b, -0.45, -0.41, 1.3, 1.78, 0.34, 0.76, GLASS);
    R(b, -2.75, -2.5, 1.0, 1.6, -0.6, 0.6, H(0x555a60));
    // 6. The boom: eleven overlapping segments running forward and gently upward.
    double x = -2.2, y = 1.75;
    // x and y hold the start of the current segment and are carried out of the loop. After eleven
    // steps they are about 3.3 and 2.52, the boom's tip, from which the ram's height and the
    // hook's position are taken. Altering the count or the step therefore moves those parts too.
    for (int k = 0; k < 11; ++k) {
        const double x2 = x + 0.5, y2 = y + 0.07;
        // The extra 0.02 in x overlaps the next segment so no seam opens. The shade alternates
        // with k, and as the count is odd the first and last segments are both plain P.
        R(b, x, x2 + 0.02, y, y2 + 0.36, -0.22, 0.22, k % 2 == 0 ? P : darken(P, 0.12f));
        // Straddles the boom's side at 0.22, marking each segment with a dark upright patch.
        for (int s : SIDES) R(b, x + 0.18, x + 0.3, y + 0.08, y2 + 0.28, s * 0.22 - 0.01, s * 0.22 + 0.01, dark);
        // Advances only after the segment and its marks are drawn, because both still need the old
        // start point.
        x = x2;
        y = y2;
    }
    // 7. Boom ram, up to 0.3 below the boom's final height.
    R(b, -1.6, -1.35, 1.75, y - 0.3, -0.08, 0.08, H(0x9aa0a7));
    // 8. Hook at the tip.
    R(b, x - 0.03, x + 0.03, y - 0.9, y, -0.03, 0.03, H(0x2c2f34));
    // Covers about 1.37 to 1.62 in height. Its rear edge at x 3.16 just clears the windscreen,
    // which ends at 3.14.
    R(b, x - 0.14, x + 0.14, y - 1.15, y - 0.9, -0.1, 0.1, H(0xe23a3a));
    // 9. Lamps and four axles.
    _lights(b, 3.11, -3.11, 0.85, 0.86);
    _wheels(b, {2.55, 1.35, -1.45, -2.45}, 0.86, 0.38);
}

void CarModels::_harley(Vox& b, const Color& P) {
    const Color chrome = H(0xd4d8dd), dark = H(0x141517), jacket = H(0x1c1d20);
    // 1. Wheels.
    C(b, 0.82, 0.34, 0, 0.62, 0.68, 0.16, dark, ALL);
    C(b, -0.78, 0.34, 0, 0.66, 0.68, 0.24, dark, ALL);
    // 2. Hub discs on the +z side only.
    C(b, 0.82, 0.34, 0.09, 0.3, 0.3, 0.02, chrome);
    // The rear tyre is wider than the front, 0.24 against 0.16, so its disc is centred at 0.13
    // instead of 0.09 to rest on the tyre's outer face.
    C(b, -0.78, 0.34, 0.13, 0.3, 0.3, 0.02, chrome);
    // 3. Mudguards.
    R(b, 0.6, 1.02, 0.66, 0.74, -0.1, 0.1, P);
    R(b, -1.08, -0.5, 0.62, 0.76, -0.14, 0.14, P);
    // 4. Raked fork.
    for (int k = 0; k < 3; ++k) R(b, 0.72 - 0.08 * k, 0.8 - 0.08 * k, 0.4 + 0.25 * k, 0.65 + 0.25 * k, -0.12, 0.12, chrome);
    // 5. Engine, cylinders, exhausts on the +z side.
    R(b, -0.15, 0.32, 0.3, 0.64, -0.18, 0.18, chrome);
    R(b, -0.05, 0.08, 0.64, 0.84, -0.14, 0.14, chrome);
    R(b, 0.12, 0.25, 0.64, 0.84, -0.14, 0.14, chrome);
    // Two pipes at heights 0.26 to 0.33 and 0.36 to 0.43. Starting at z 0.2 keeps them outside
    // both the engine, at 0.18, and the rear hub disc, at 0.14.
    for (int k = 0; k < 2; ++k) R(b, -1.05, 0.1, 0.26 + 0.1 * k, 0.33 + 0.1 * k, 0.2, 0.27, chrome);
    // 6. Tank, stripe, seat.
    R(b, 0.05, 0.55, 0.84, 1.04, -0.17, 0.17, P);
    // A single box through the tank, 0.01 wider on each side, so one call produces the stripe on
    // both flanks.
    R(b, 0.1, 0.45, 0.9, 0.96, -0.18, 0.18, H(0xf2b705));
    R(b, -0.6, 0.05, 0.76, 0.88, -0.18, 0.18, H(0x3b2410));
    // 7. Headlamp.
    C(b, 0.9, 0.98, 0, 0.1, 0.2, 0.2, HEAD, ALL);
    // 8. High handlebar.
    R(b, 0.55, 0.6, 1.05, 1.45, -0.04, 0.04, chrome);
    R(b, 0.5, 0.6, 1.42, 1.48, -0.46, 0.46, chrome);
    for (int s : SIDES) R(b, 0.5, 0.58, 1.2, 1.48, s * 0.46 - 0.03, s * 0.46 + 0.03, chrome);
    // 9. Tail lamp.
    C(b, -1.1, 0.72, 0, 0.05, 0.1, 0.18, TAIL);
    // 10. Rider with a cap.
    R(b, -0.45, -0.05, 0.88, 1.55, -0.22, 0.22, jacket);
    R(b, -0.38, -0.08, 1.55, 1.85, -0.16, 0.16, H(0xf0c49a));
    // Overlaps the head from 1.78 to 1.85 and is slightly larger all round, so it reads as a cap
    // and not as a taller head.
    R(b, -0.42, -0.04, 1.78, 1.9, -0.18, 0.18, H(0x2b2d31));
    for (int s : SIDES) {
        // Reaches x 0.52 with its top at 1.42, meeting the rear edge and underside of the high
        // handlebar.
        R(b, -0.15, 0.52, 1.3, 1.42, s * 0.3 - 0.06, s * 0.3 + 0.06, jacket);
        R(b, -0.1, 0.45, 0.72, 0.86, s * 0.22 - 0.07, s * 0.22 + 0.07, LEGS);
    }
}

}  // namespace zb
