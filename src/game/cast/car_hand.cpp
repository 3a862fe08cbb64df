// Hand-built cars: the Iranian classics and their variants, the supercars and the American
// classics. Each builder adds its parts in the order of its list, which is the order of the
// mesh's triangles.
#include "game/cast/car_models.h"
#include "game/cast/car_parts.h"

namespace zb {

using namespace parts;

namespace {
// The body generator uses the same tint for its windows. _top_profile tests sampled colours with
// is_glass_color, so a new tint here has to pass that test if stripes are to break at the windows.
const Color GLASS = H(0x2e3f55);
const Color CHROME = H(0xd9dde2);
}  // namespace

// One body serves the plain car, the sport trim and the green taxi. The flags add parts without
// moving any, and they do not depend on each other.
void CarModels::_paykan(Vox& b, const Color& P, bool sport, bool taxi_green) {
    // 1. Lower body and cabin.
    R(b, -1.28, 1.28, 0.22, 0.72, -0.62, 0.62, P);
    // The cabin sits on the body's top at 0.72 and is not centred: 0.86 of bonnet lies ahead of it
    // and 0.73 of boot behind.
    R(b, -0.55, 0.42, 0.72, 1.18, -0.56, 0.56, lighten(P, 0.04f));
    // 2. Glass.
    R(b, 0.42, 0.46, 0.76, 1.12, -0.52, 0.52, GLASS);
    R(b, -0.59, -0.55, 0.76, 1.12, -0.52, 0.52, GLASS);
    // Writing the bounds as s * 0.55 plus or minus 0.02 keeps the smaller z first on both sides.
    // The outer face comes to 0.57, just outside the cabin's 0.56, so the glass shows.
    for (int s : SIDES) R(b, -0.48, 0.36, 0.78, 1.1, s * 0.55 - 0.02, s * 0.55 + 0.02, GLASS);
    // 3. Chrome bumpers and grille.
    R(b, 1.28, 1.34, 0.22, 0.4, -0.58, 0.58, CHROME);
    R(b, -1.34, -1.28, 0.22, 0.4, -0.58, 0.58, CHROME);
    R(b, 1.28, 1.3, 0.44, 0.62, -0.3, 0.3, H(0x3a3d42));
    // 4. Lamps.
    _lights(b, 1.29, -1.29, 0.55, 0.62);
    // 5. Sport trim of the Javanan.
    if (sport) {
        const Color k = H(0x1b1b1b);
        // Starts at 0.721, a thousandth above the body, because two faces in one plane would
        // flicker. It runs the full length; the stretch under the cabin is simply hidden. The roof
        // band on the next line does the same over 1.18.
        R(b, -1.28, 1.28, 0.721, 0.74, -0.14, 0.14, k);
        R(b, -0.55, 0.42, 1.181, 1.2, -0.14, 0.14, k);
        R(b, -1.3, -1.1, 0.72, 0.95, -0.57, -0.5, k);
        R(b, -1.3, -1.1, 0.72, 0.95, 0.5, 0.57, k);
        // The blade rests on the two uprights, which end at 0.95, and overhangs the tail at -1.28
        // by 0.06.
        R(b, -1.34, -1.08, 0.95, 1.02, -0.62, 0.62, k);
    }
    // 6. Roof sign of the green taxi.
    if (taxi_green) R(b, -0.2, 0.1, 1.18, 1.38, -0.3, 0.3, H(0xffd23f));
    // 7. Wheels.
    _wheels(b, {0.82, -0.82}, 0.62, 0.24);
}

void CarModels::_pride(Vox& b, const Color& P) {
    R(b, -1.08, 1.08, 0.22, 0.7, -0.6, 0.6, P);
    // The cabin reaches back to within 0.08 of the tail, which gives the hatchback outline; the
    // rear pane takes up half of that space.
    R(b, -1.0, 0.3, 0.7, 1.16, -0.54, 0.54, lighten(P, 0.04f));
    R(b, 0.3, 0.34, 0.74, 1.1, -0.5, 0.5, GLASS);
    R(b, -1.04, -1.0, 0.78, 1.08, -0.5, 0.5, GLASS);
    // The outer faces come to 0.55, 0.01 outside the cabin.
    for (int s : SIDES) R(b, -0.9, 0.22, 0.78, 1.08, s * 0.53 - 0.02, s * 0.53 + 0.02, GLASS);
    R(b, 1.08, 1.13, 0.22, 0.4, -0.56, 0.56, H(0x3a3d42));
    R(b, -1.13, -1.08, 0.22, 0.4, -0.56, 0.56, H(0x3a3d42));
    _lights(b, 1.09, -1.09, 0.55, 0.6);
    _wheels(b, {0.7, -0.7}, 0.6, 0.22);
}

// Changing hl moves the ends, bonnet raise, bumpers, lamps and wheels, while the cabin and screens
// stay put. At 1.3 the raise starts at x 0.8 and the axles are at 0.85 either way. Below 1.2 the
// raise would run into the windscreen, which reaches x 0.7.
void CarModels::_sedan(Vox& b, const Color& P, double hl, bool police, bool taxi) {
    const Color dark = H(0x2c2f34);
    R(b, -hl, hl, 0.22, 0.68, -0.63, 0.63, P);                      // 1 lower body
    R(b, hl - 0.5, hl, 0.68, 0.74, -0.61, 0.61, P);                 // 2 bonnet raise
    R(b, -0.62, 0.5, 0.68, 1.12, -0.56, 0.56, lighten(P, 0.04f));   // 3 cabin
    // Deep in x but ending at 0.98, below the roof at 1.12, so the step suggests a sloping screen.
    R(b, 0.5, 0.7, 0.7, 0.98, -0.53, 0.53, GLASS);                  // 4 windscreen
    R(b, -0.8, -0.62, 0.7, 0.98, -0.53, 0.53, GLASS);               // 5 rear screen
    for (int s : SIDES) R(b, -0.55, 0.44, 0.74, 1.05, s * 0.55 - 0.02, s * 0.55 + 0.02, GLASS);  // 6
    R(b, hl, hl + 0.05, 0.22, 0.42, -0.6, 0.6, dark);               // 7 front bumper
    R(b, -hl - 0.05, -hl, 0.22, 0.42, -0.6, 0.6, dark);             // 8 rear bumper
    _lights(b, hl + 0.01, -hl - 0.01, 0.55, 0.63);                  // 9 lamps
    if (police) {
        const Color green = H(0x1e8a3c);
        for (int s : SIDES) R(b, -hl, hl, 0.38, 0.54, s * 0.63 - 0.02, s * 0.63 + 0.02, green);  // 10
        // Lies 0.001 above the bonnet raise, whose top is at 0.74; a shared plane would flicker.
        R(b, hl - 0.5, hl - 0.05, 0.741, 0.75, -0.35, 0.35, green);                            // 11
        R(b, -0.2, 0.2, 1.12, 1.2, -0.5, 0.5, dark);                                           // 12
    }
    if (taxi) {
        // Stands on the same stretch of roof as the police light bar: -0.3 to 0.1 against -0.2 to
        // 0.2. The two boxes would run into each other, so set at most one of the flags.
        R(b, -0.3, 0.1, 1.12, 1.34, -0.28, 0.28, H(0xf4f1ea));                                 // 13
        // Stands out 0.01 from the flank, half as far as the police band.
        for (int s : SIDES) R(b, -hl, hl, 0.42, 0.5, s * 0.63 - 0.01, s * 0.63 + 0.01, H(0x1b1b1b));  // 14
    }
    // Tied to the ends, so a longer car gets a longer wheelbase rather than longer overhangs.
    _wheels(b, {hl - 0.45, -hl + 0.45}, 0.63, 0.24);                // 15 wheels
}

void CarModels::_samand(Vox& b, const Color& P) {
    R(b, -1.3, 1.3, 0.22, 0.68, -0.64, 0.64, P);
    R(b, 0.75, 1.25, 0.68, 0.73, -0.61, 0.61, P);
    R(b, -0.72, 0.5, 0.68, 1.02, -0.57, 0.57, lighten(P, 0.04f));
    // A second, narrower tier set in at both ends rounds the roof off. It begins exactly at the
    // cabin's top, so a change of 1.02 has to be made in both lines.
    R(b, -0.55, 0.32, 1.02, 1.13, -0.52, 0.52, lighten(P, 0.06f));
    // Takes two opposite corners as (x, y, z), unlike R, which takes a pair of bounds for each
    // axis.
    _glass(b, {0.5, 0.7, -0.54}, {0.66, 0.98, 0.54});
    _glass(b, {-0.86, 0.7, -0.54}, {-0.72, 0.96, 0.54});
    _side_glass(b, -0.62, 0.42, 0.74, 0.99, 0.57);
    // Centred on the body's half width of 0.64, so 0.02 shows outside the paint.
    for (int s : SIDES) R(b, -1.2, 1.2, 0.44, 0.5, s * 0.64 - 0.02, s * 0.64 + 0.02, H(0xc9ced6));
    R(b, -1.3, -1.12, 0.68, 0.76, -0.56, 0.56, darken(P, 0.2f));
    R(b, 1.3, 1.35, 0.22, 0.42, -0.61, 0.61, H(0x2c2f34));
    R(b, -1.35, -1.3, 0.22, 0.42, -0.61, 0.61, H(0x2c2f34));
    _lights(b, 1.31, -1.31, 0.56, 0.64);
    _wheels(b, {0.85, -0.85}, 0.64, 0.24);
}

// The body is just 0.52 to a side; the separate fenders widen the car to 0.62.
void CarModels::_jiyan(Vox& b, const Color& P) {
    R(b, -1.15, 1.1, 0.3, 0.64, -0.52, 0.52, P);
    // Each fender is 0.72 long and centred on an axle: 0.36 to 1.08 around 0.72, and -1.08 to
    // -0.36 around -0.72. If the wheels at the end of this method move, these starts must move
    // too.
    for (double x0 : {0.36, -1.08}) {
        const double x1 = x0 + 0.72;
        // For s = -1 the z bounds arrive in descending order, -0.5 then -0.62, so this line
        // depends on how R treats such a pair.
        for (int s : SIDES) R(b, x0, x1, 0.3, 0.7, s * 0.5, s * 0.62, darken(P, 0.08f));
    }
    // The bonnet climbs to the windscreen in two steps, 0.78 and then 0.86, the upper one shorter
    // and narrower.
    R(b, 0.45, 1.0, 0.64, 0.78, -0.46, 0.46, P);
    R(b, 0.45, 0.8, 0.78, 0.86, -0.4, 0.4, P);
    R(b, -0.95, 0.45, 0.64, 1.2, -0.5, 0.5, lighten(P, 0.06f));
    // The dark roof is set in from the cabin on every side: 0.1 at the ends and 0.06 across.
    R(b, -0.85, 0.35, 1.2, 1.28, -0.44, 0.44, H(0x4a4d52));
    _glass(b, {0.45, 0.82, -0.44}, {0.5, 1.14, 0.44});
    _glass(b, {-1.0, 0.84, -0.42}, {-0.95, 1.12, 0.42});
    _side_glass(b, -0.85, 0.35, 0.84, 1.14, 0.5);
    for (int s : SIDES) {
        // Lamps set on the fenders instead of in the nose: they reach down to 0.68, a little into
        // the fender tops at 0.70, so they do not float.
        C(b, 1.02, 0.78, s * 0.46, 0.1, 0.2, 0.2, H(0xfff6c8), ALL);
        C(b, -1.17, 0.5, s * 0.46, 0.05, 0.12, 0.14, H(0xe0242e));
    }
    R(b, 1.1, 1.16, 0.3, 0.4, -0.58, 0.58, CHROME);
    R(b, -1.2, -1.15, 0.3, 0.4, -0.58, 0.58, CHROME);
    _wheels(b, {0.72, -0.72}, 0.6, 0.26);
}

void CarModels::_renault5(Vox& b, const Color& P) {
    const Color black = H(0x1f2226);
    R(b, -1.02, 1.02, 0.22, 0.68, -0.6, 0.6, P);
    R(b, -0.98, 0.3, 0.68, 1.12, -0.54, 0.54, lighten(P, 0.05f));
    _glass(b, {0.3, 0.72, -0.5}, {0.36, 1.06, 0.5});
    // Fills the 0.04 between the cabin's back and the tail, so the pane is flush with the end of
    // the body.
    _glass(b, {-1.02, 0.76, -0.48}, {-0.98, 1.06, 0.48});
    _side_glass(b, -0.88, 0.24, 0.76, 1.06, 0.54);
    // Taller and deeper than the other small cars' bumpers; together with the black side bands
    // they wrap the lower body.
    R(b, 1.02, 1.1, 0.22, 0.46, -0.6, 0.6, black);
    R(b, -1.1, -1.02, 0.22, 0.46, -0.6, 0.6, black);
    for (int s : SIDES) R(b, -1.02, 1.02, 0.3, 0.4, s * 0.6 - 0.03, s * 0.6 + 0.03, black);
    _lights(b, 1.03, -1.03, 0.56, 0.6);
    _wheels(b, {0.66, -0.66}, 0.6, 0.22);
}

void CarModels::_tiba(Vox& b, const Color& P) {
    R(b, -1.18, 1.18, 0.22, 0.66, -0.6, 0.6, P);
    R(b, -0.58, 0.4, 0.66, 1.1, -0.54, 0.54, lighten(P, 0.05f));
    // The pane is 0.16 deep and ends at 0.98, under the cabin's 1.1, which suggests a raked
    // windscreen. The rear one does the same with 0.14.
    _glass(b, {0.4, 0.7, -0.5}, {0.56, 0.98, 0.5});
    _glass(b, {-0.72, 0.7, -0.5}, {-0.58, 0.96, 0.5});
    _side_glass(b, -0.5, 0.34, 0.72, 1.04, 0.54);
    R(b, 1.18, 1.22, 0.22, 0.42, -0.57, 0.57, H(0x3a3d42));
    R(b, -1.22, -1.18, 0.22, 0.42, -0.57, 0.57, H(0x3a3d42));
    _lights(b, 1.19, -1.19, 0.54, 0.6);
    _wheels(b, {0.76, -0.76}, 0.6, 0.22);
}

void CarModels::_p206(Vox& b, const Color& P) {
    const Color black = H(0x1f2226);
    R(b, -1.1, 0.75, 0.22, 0.68, -0.62, 0.62, P);
    // The front end is 0.1 lower than the main body. With the raised strip on the next line the
    // bonnet falls from 0.74 to 0.58 towards the nose.
    R(b, 0.75, 1.1, 0.22, 0.58, -0.62, 0.62, P);
    R(b, 0.45, 0.75, 0.68, 0.74, -0.56, 0.56, P);
    R(b, -1.0, 0.45, 0.68, 1.1, -0.55, 0.55, lighten(P, 0.05f));
    R(b, -0.85, 0.2, 1.1, 1.15, -0.48, 0.48, lighten(P, 0.08f));
    _glass(b, {0.45, 0.74, -0.5}, {0.62, 1.02, 0.5});
    _glass(b, {-1.04, 0.76, -0.5}, {-1.0, 1.04, 0.5});
    _side_glass(b, -0.9, 0.38, 0.74, 1.04, 0.55);
    for (int s : SIDES) {
        R(b, -1.1, 1.1, 0.22, 0.32, s * 0.62 - 0.03, s * 0.62 + 0.03, black);
        // Long lamps lying on the low nose: their tops are 0.02 above it and their fronts 0.02
        // ahead of it, so they show from above as well as from the front.
        R(b, 0.8, 1.12, 0.5, 0.6, s * 0.42 - 0.14, s * 0.42 + 0.14, H(0xfff6c8));
        C(b, -1.12, 0.6, s * 0.48, 0.05, 0.14, 0.2, H(0xe0242e));
    }
    R(b, 1.1, 1.14, 0.22, 0.4, -0.58, 0.58, black);
    _wheels(b, {0.7, -0.7}, 0.62, 0.23);
    // Hub discs added outside the wheels. They repeat the axle positions and the 0.23 given to
    // _wheels just above, so change these numbers together.
    for (double x : {0.7, -0.7})
        for (int s : SIDES) C(b, x, 0.23, s * 0.7, 0.28, 0.28, 0.02, H(0xe6e9ee));
}

void CarModels::_dena(Vox& b, const Color& P) {
    R(b, -1.32, 1.32, 0.22, 0.66, -0.64, 0.64, P);
    R(b, 0.72, 1.27, 0.66, 0.7, -0.6, 0.6, P);
    // Set between a bonnet plate of 0.04 and a bare boot: the cabin ends at -0.72, which leaves
    // 0.6 of tail.
    R(b, -0.72, 0.48, 0.66, 1.06, -0.56, 0.56, lighten(P, 0.05f));
    _glass(b, {0.48, 0.68, -0.54}, {0.7, 0.98, 0.54});
    _glass(b, {-0.92, 0.68, -0.54}, {-0.72, 0.96, 0.54});
    _side_glass(b, -0.64, 0.42, 0.72, 1.0, 0.56);
    for (int s : SIDES) R(b, -0.64, 0.42, 0.7, 0.73, s * 0.64 - 0.025, s * 0.64 + 0.025, H(0xe6e9ee));
    // One lamp bar across the whole nose, with a red one across the tail below; together they take
    // the place of the _lights call that other saloons make.
    R(b, 1.32, 1.36, 0.52, 0.58, -0.56, 0.56, H(0xf4fbff));
    R(b, -1.36, -1.32, 0.56, 0.62, -0.58, 0.58, H(0xe0242e));
    R(b, 1.32, 1.37, 0.22, 0.42, -0.61, 0.61, H(0x2c2f34));
    R(b, -1.37, -1.32, 0.22, 0.42, -0.61, 0.61, H(0x2c2f34));
    _wheels(b, {0.87, -0.87}, 0.64, 0.25);
}

// The floor, panels, lamps and tail are common to all styles; style then adds its parts. An
// unknown name gives the plain car with the standard canopy. "bubble" does not use accent.
void CarModels::_supercar(Vox& b, const Color& P, const Color& accent, std::string_view style) {
    const Color dark = H(0x1b1c1f), canopy = H(0x12161e);
    // 1. Floor pan.
    R(b, -1.36, 1.36, 0.14, 0.3, -0.68, 0.68, dark);
    // 2. Nose, cockpit sill, engine deck.
    R(b, 0.55, 1.36, 0.3, 0.42, -0.62, 0.62, P);
    // The tops climb towards the rear: 0.42 for the nose, 0.50 here and 0.62 for the engine deck.
    // Canopy, slats, wings and stripes are placed by these heights.
    R(b, -0.2, 0.55, 0.3, 0.5, -0.66, 0.66, P);
    R(b, -1.36, -0.2, 0.3, 0.62, -0.68, 0.68, P);
    // 3. Splitter.
    R(b, 1.31, 1.42, 0.14, 0.2, -0.64, 0.64, dark);
    // 4. Per side: headlamp strip, side intake, wheel arches.
    for (int s : SIDES) {
        // Sunk 0.02 into the nose and as much above it, and reaching 0.01 past its front, so the
        // strip shows from above and from ahead.
        R(b, 1.08, 1.37, 0.4, 0.44, s * 0.48 - 0.14, s * 0.48 + 0.14, H(0xf4fbff));
        R(b, -0.55, -0.2, 0.3, 0.52, s * 0.68 - 0.03, s * 0.68 + 0.03, dark);
        // Runs from 0.62 to 1.12, centred on the front axle at 0.87; the rear arch below is
        // centred on -0.83 in the same way.
        R(b, 0.62, 1.12, 0.3, 0.48, s * 0.68 - 0.04, s * 0.68 + 0.02, darken(P, 0.12f));
        R(b, -1.1, -0.56, 0.3, 0.66, s * 0.68 - 0.06, s * 0.68 + 0.02, darken(P, 0.08f));
    }
    // 5. Canopy.
    if (style != "bubble") {
        R(b, -0.66, 0.45, 0.5, 0.8, -0.56, 0.56, canopy);
        // The painted roof stops at x 0.18 while the dark canopy goes on to 0.45, so the uncovered
        // front part reads as the windscreen.
        R(b, -0.55, 0.18, 0.8, 0.9, -0.52, 0.52, P);
    } else {
        // Two dark tiers and a small painted cap, each shorter and narrower than the one below,
        // make the rounded dome.
        R(b, -0.62, 0.42, 0.5, 0.78, -0.54, 0.54, canopy);
        R(b, -0.48, 0.24, 0.78, 0.88, -0.46, 0.46, canopy);
        R(b, -0.38, 0.1, 0.88, 0.92, -0.38, 0.38, P);
        for (int k = 0; k < 3; ++k)
            for (int s : SIDES) R(b, -1.05 + 0.16 * k, -0.98 + 0.16 * k, 0.38, 0.58, s * 0.68 - 0.035, s * 0.68 + 0.035, dark);
    }
    // 6. Engine-cover slats.
    for (int k = 0; k < 4; ++k) R(b, -1.2 + 0.14 * k, -1.14 + 0.14 * k, 0.62, 0.65, -0.3, 0.3, dark);
    // 7. Diffuser and tail strip.
    R(b, -1.42, -1.36, 0.14, 0.3, -0.6, 0.6, dark);
    R(b, -1.39, -1.36, 0.46, 0.52, -0.62, 0.62, H(0xff1e2e));
    // 8. The style's parts.
    if (style == "wing") {
        R(b, -1.34, -1.04, 0.86, 0.92, -0.66, 0.66, accent);
        // The struts fill 0.62 to 0.86, exactly from the engine deck to the underside of the
        // blade.
        for (int s : SIDES) R(b, -1.24, -1.16, 0.62, 0.86, s * 0.42 - 0.04, s * 0.42 + 0.04, accent);
    } else if (style == "wing_big") {
        // Here the blade and struts are dark, and accent goes to the sills below and to the wheel
        // discs chosen under step 9.
        R(b, -1.38, -1.02, 1.02, 1.1, -0.7, 0.7, dark);
        for (int s : SIDES) {
            R(b, -1.28, -1.18, 0.62, 1.02, s * 0.5 - 0.05, s * 0.5 + 0.05, dark);
            R(b, -1.36, 1.36, 0.3, 0.36, s * 0.68 - 0.035, s * 0.68 + 0.035, accent);
        }
    } else if (style == "blade") {
        // Longer, taller and 0.015 further out than the dark side intake of step 4, which it
        // covers completely.
        for (int s : SIDES) R(b, -0.62, -0.2, 0.3, 0.6, s * 0.68 - 0.045, s * 0.68 + 0.045, accent);
        for (int k = 0; k < 4; ++k) R(b, 1.37, 1.41, 0.2, 0.26, -0.3 + 0.17 * k, -0.24 + 0.17 * k, H(0xc9ced6));
    } else if (style == "stripes") {
        // Left edges of two bands 0.12 wide, mirrored about the centre: -0.2 to -0.08 and 0.08 to
        // 0.2. Each segment starts 0.001 above its panel, such as 0.421 over 0.42, to avoid
        // flicker, so a change of panel height must be repeated here.
        for (double z0 : {-0.2, 0.08}) {
            const double z1 = z0 + 0.12;
            R(b, 0.55, 1.36, 0.421, 0.43, z0, z1, accent);
            R(b, -0.2, 0.55, 0.501, 0.51, z0, z1, accent);
            R(b, -0.55, 0.18, 0.901, 0.91, z0, z1, accent);
            R(b, -1.36, -0.66, 0.621, 0.63, z0, z1, accent);
        }
        R(b, -1.34, -1.2, 0.64, 0.72, -0.64, 0.64, darken(P, 0.2f));
    }
    // 9. Wheels.
    const Color disc = style == "wing_big" ? accent : H(0xe6e9ee);
    // Built here instead of through _wheels. The tyre is 0.52 high around y 0.26, so it stands on
    // y = 0. It ends at z 0.76, where the 0.02 thick disc begins.
    for (double x : {0.87, -0.83}) {
        for (int s : SIDES) {
            C(b, x, 0.26, s * 0.63, 0.56, 0.52, 0.26, dark, ALL);
            C(b, x, 0.26, s * 0.77, 0.36, 0.36, 0.02, disc);
        }
    }
}

void CarModels::_belair(Vox& b, const Color& P) {
    const Color cream = H(0xf4f1ea);
    // 1-2. Body, bonnet, ridge, boot lid.
    R(b, -1.5, 1.5, 0.24, 0.72, -0.66, 0.66, P);
    R(b, 0.55, 1.48, 0.72, 0.77, -0.58, 0.58, P);
    // Rests on the bonnet plate, whose top is at 0.77, as a narrow centre ridge.
    R(b, 0.9, 1.4, 0.77, 0.8, -0.12, 0.12, lighten(P, 0.1f));
    R(b, -1.45, -0.8, 0.72, 0.76, -0.58, 0.58, P);
    // 3. Cream flash and chrome strip.
    for (int s : SIDES) {
        // The cream panel ends at 0.6, where the chrome strip on the next line starts. The strip
        // stands 0.005 further out and so finishes the panel's upper edge.
        R(b, -1.3, 0.75, 0.38, 0.6, s * 0.66 - 0.02, s * 0.66 + 0.02, cream);
        R(b, -1.45, 1.45, 0.6, 0.64, s * 0.66 - 0.025, s * 0.66 + 0.025, CHROME);
    }
    // 4. Cabin and cream roof.
    R(b, -0.78, 0.52, 0.72, 1.16, -0.58, 0.58, P);
    // Overhangs the cabin slightly all round, 0.02 at the back and sides and 0.03 in front, like a
    // separate lid.
    R(b, -0.8, 0.55, 1.16, 1.22, -0.6, 0.6, cream);
    // 5. Screens.
    R(b, 0.52, 0.58, 0.76, 1.14, -0.54, 0.54, GLASS);
    R(b, -0.84, -0.78, 0.76, 1.14, -0.54, 0.54, GLASS);
    // 6. Side windows and pillars.
    for (int s : SIDES) {
        R(b, -0.72, 0.46, 0.78, 1.13, s * 0.585 - 0.02, s * 0.585 + 0.02, GLASS);
        // Stands 0.005 outside the glass, so it divides the single pane in two.
        R(b, -0.14, -0.06, 0.78, 1.13, s * 0.585 - 0.025, s * 0.585 + 0.025, P);
    }
    // 7. Tail fins.
    for (int s : SIDES) {
        const double za = s * 0.51, zb = s * 0.66;
        // The fin rises in two steps from the body's top at 0.72, and the second is shorter, so
        // the fin climbs towards the tail.
        R(b, -1.5, -0.95, 0.72, 0.88, za, zb, P);
        R(b, -1.5, -1.2, 0.88, 1.0, za, zb, P);
        if (s > 0) R(b, -1.5, -1.3, 1.0, 1.03, 0.54, 0.63, CHROME);
        else R(b, -1.5, -1.3, 1.0, 1.03, -0.69, -0.48, CHROME);
        R(b, -1.53, -1.5, 0.74, 0.98, za, zb, H(0xd8263a));
    }
    // 8. Bumpers and guards.
    R(b, 1.5, 1.58, 0.26, 0.46, -0.68, 0.68, CHROME);
    R(b, -1.58, -1.5, 0.26, 0.46, -0.68, 0.68, CHROME);
    R(b, 1.58, 1.66, 0.29, 0.42, -0.35, -0.25, CHROME);
    R(b, 1.58, 1.66, 0.29, 0.42, 0.25, 0.35, CHROME);
    // 9. Grille, bar and teeth.
    R(b, 1.5, 1.53, 0.5, 0.7, -0.5, 0.5, H(0x15171a));
    R(b, 1.53, 1.56, 0.58, 0.62, -0.52, 0.52, CHROME);
    for (int k = 0; k < 7; ++k) R(b, 1.53, 1.56, 0.5, 0.56, -0.42 + 0.14 * k, -0.38 + 0.14 * k, CHROME);
    // 10. Headlamps in chrome bezels.
    for (int s : SIDES) {
        C(b, 1.5, 0.62, s * 0.58, 0.05, 0.22, 0.22, CHROME);
        // Reaches 0.02 further forward than its bezel and is smaller, so a chrome ring stays
        // visible around it.
        C(b, 1.52, 0.62, s * 0.58, 0.05, 0.15, 0.15, H(0xfff6c8), ALL);
    }
    // 11. Bonnet ornament.
    R(b, 1.4, 1.5, 0.8, 0.86, -0.04, 0.04, CHROME);
    // 12. Whitewall wheels.
    _wheels_classic(b, {1.0, -0.95}, 0.66, 0.27, true);
}

void CarModels::_mustang(Vox& b, const Color& P) {
    const Color white = H(0xf4f1ea), black = H(0x15171a);
    // 1. Body and bonnet.
    R(b, -1.4, 1.42, 0.22, 0.62, -0.64, 0.64, P);
    // The body runs from -1.4 to 1.42, so numbers at the nose and tail are not mirror images;
    // check both ends when changing the length.
    R(b, 0.3, 1.4, 0.62, 0.67, -0.58, 0.58, P);
    // 2. Roof in three falling steps.
    R(b, -0.25, 0.42, 0.62, 1.02, -0.57, 0.57, P);
    // The roof drops from 1.02 to 0.90 and then 0.76, and each step is 0.02 narrower per side,
    // which makes the long fastback slope.
    R(b, -0.75, -0.25, 0.62, 0.9, -0.55, 0.55, P);
    R(b, -1.1, -0.75, 0.62, 0.76, -0.53, 0.53, P);
    // 3. Windscreen and a rear glass behind each step.
    R(b, 0.42, 0.47, 0.66, 0.98, -0.53, 0.53, GLASS);
    // Each rear pane covers the riser between one roof step and the next: this one spans 0.9 to
    // 1.0 above the second step, the next one 0.77 to 0.88 above the third.
    R(b, -0.29, -0.25, 0.9, 1.0, -0.52, 0.52, GLASS);
    R(b, -0.79, -0.75, 0.77, 0.88, -0.51, 0.51, GLASS);
    R(b, -1.14, -1.1, 0.64, 0.74, -0.5, 0.5, GLASS);
    // 4. Side windows, scoop, rocker line, waist line.
    for (int s : SIDES) {
        const double z0 = s * 0.565 - 0.02, z1 = s * 0.565 + 0.02;
        // One pane per roof step; the upper edges 0.98, 0.88 and 0.74 follow the falling roof.
        R(b, -0.2, 0.38, 0.66, 0.98, z0, z1, GLASS);
        R(b, -0.7, -0.25, 0.66, 0.88, z0, z1, GLASS);
        R(b, -1.05, -0.75, 0.64, 0.74, z0, z1, GLASS);
        R(b, -0.62, -0.2, 0.34, 0.5, s * 0.64 - 0.02, s * 0.64 + 0.02, H(0x2b2f36));
        R(b, -0.95, 0.95, 0.26, 0.31, s * 0.64 - 0.02, s * 0.64 + 0.02, white);
        R(b, -1.3, 1.3, 0.58, 0.6, s * 0.64 - 0.02, s * 0.64 + 0.02, CHROME);
    }
    // 5. Twin racing stripes.
    for (double z0 : {-0.19, 0.07}) {
        const double z1 = z0 + 0.12;
        // One segment for each level the stripe crosses, from the bonnet over the three roof steps
        // to the boot. Each starts 0.001 above its panel, so a new step height needs the same
        // change here.
        R(b, 0.3, 1.4, 0.671, 0.678, z0, z1, white);
        R(b, -0.25, 0.42, 1.021, 1.028, z0, z1, white);
        R(b, -0.75, -0.25, 0.901, 0.908, z0, z1, white);
        R(b, -1.1, -0.75, 0.761, 0.768, z0, z1, white);
        R(b, -1.4, -1.1, 0.621, 0.628, z0, z1, white);
    }
    // 6. Bonnet scoop.
    R(b, 0.7, 1.0, 0.68, 0.74, -0.13, 0.13, black);
    // 7. Grille.
    R(b, 1.42, 1.45, 0.36, 0.58, -0.5, 0.5, CHROME);
    // The grille is built up in layers that overlap in depth: chrome to 1.45, black to 1.47, bar
    // to 1.49 and badge to 1.50. Keep that order of depths, or a part disappears behind the next.
    R(b, 1.44, 1.47, 0.38, 0.56, -0.47, 0.47, black);
    R(b, 1.46, 1.49, 0.46, 0.49, -0.47, 0.47, CHROME);
    R(b, 1.48, 1.5, 0.43, 0.52, -0.04, 0.04, H(0xe0c458));
    // 8. Headlamps.
    for (int s : SIDES) C(b, 1.45, 0.47, s * 0.4, 0.06, 0.13, 0.13, H(0xfff6c8), ALL);
    // 9. Bumpers.
    R(b, 1.42, 1.48, 0.22, 0.34, -0.6, 0.6, CHROME);
    R(b, -1.48, -1.4, 0.22, 0.34, -0.6, 0.6, CHROME);
    // 10. Three tail lamps a side.
    for (int s : SIDES)
        for (int k = 0; k < 3; ++k) C(b, -1.41, 0.46, s * (0.15 + 0.12 * k), 0.04, 0.14, 0.09, H(0xe0242e));
    // 11. Wheels.
    _wheels(b, {0.88, -0.85}, 0.64, 0.26);
}

void CarModels::_wagoneer(Vox& b, const Color& P) {
    const Color wood = H(0x8a5a2b), rack = H(0x1f2226);
    // 1. Body and bonnet.
    R(b, -1.45, 1.45, 0.3, 0.98, -0.72, 0.72, P);
    R(b, 0.7, 1.43, 0.98, 1.03, -0.66, 0.66, P);
    // 2. Wood panels with chrome frames and grain lines.
    for (int s : SIDES) {
        R(b, -1.4, 1.0, 0.44, 0.84, s * 0.72 - 0.02, s * 0.72 + 0.02, wood);
        R(b, -1.4, 1.0, 0.84, 0.87, s * 0.72 - 0.025, s * 0.72 + 0.025, CHROME);
        R(b, -1.4, 1.0, 0.41, 0.44, s * 0.72 - 0.025, s * 0.72 + 0.025, CHROME);
        // Lower edges of three grain lines, evenly spaced between the frame strips at 0.44 and
        // 0.84.
        for (double y : {0.54, 0.64, 0.74}) R(b, -1.4, 1.0, y, y + 0.015, s * 0.72 - 0.026, s * 0.72 + 0.026, darken(wood, 0.25f));
    }
    // 3. Cabin.
    R(b, -1.42, 0.65, 0.98, 1.5, -0.68, 0.68, P);
    // 4. Screens.
    R(b, 0.65, 0.7, 1.02, 1.44, -0.62, 0.62, GLASS);
    R(b, -1.46, -1.42, 1.02, 1.44, -0.62, 0.62, GLASS);
    // 5. Side windows, pillars, roof rails.
    for (int s : SIDES) {
        R(b, -1.3, 0.6, 1.03, 1.44, s * 0.68 - 0.02, s * 0.68 + 0.02, GLASS);
        R(b, -0.25, -0.15, 1.03, 1.44, s * 0.68 - 0.025, s * 0.68 + 0.025, P);
        // The rails share the heights 1.5 to 1.56 with the cross bars of step 6, so together they
        // form one flat rack on the roof.
        R(b, -1.38, 0.58, 1.5, 1.56, s * 0.6 - 0.03, s * 0.6 + 0.03, rack);
    }
    // 6. Roof cross bars.
    for (double x : {-0.9, -0.2, 0.4}) R(b, x, x + 0.06, 1.5, 1.56, -0.62, 0.62, rack);
    // 7. Grille.
    R(b, 1.45, 1.48, 0.5, 0.95, -0.5, 0.5, CHROME);
    R(b, 1.47, 1.5, 0.53, 0.92, -0.46, 0.46, H(0x15171a));
    // Five bars at a pitch of 0.07, from 0.58 up to 0.88, which stays inside the dark opening of
    // 0.53 to 0.92.
    for (int k = 0; k < 5; ++k) R(b, 1.49, 1.52, 0.58 + 0.07 * k, 0.6 + 0.07 * k, -0.46, 0.46, CHROME);
    // 8. Headlamps in bezels.
    for (int s : SIDES) {
        R(b, 1.45, 1.49, 0.66, 0.9, s * 0.58 - 0.13, s * 0.58 + 0.13, CHROME);
        C(b, 1.49, 0.78, s * 0.58, 0.05, 0.18, 0.2, H(0xfff6c8), ALL);
    }
    // 9. Bumpers.
    R(b, 1.45, 1.53, 0.32, 0.5, -0.74, 0.74, CHROME);
    R(b, -1.53, -1.45, 0.32, 0.5, -0.74, 0.74, CHROME);
    // 10. Tail lamps.
    for (int s : SIDES) C(b, -1.46, 0.78, s * 0.62, 0.04, 0.3, 0.12, H(0xe0242e));
    // 11. Wheels without whitewalls.
    _wheels_classic(b, {0.95, -0.92}, 0.72, 0.31, false);
}

void CarModels::_sierra(Vox& b, const Color& P) {
    const Color dark = H(0x1f2226);
    // 1. Chassis.
    R(b, -1.7, 1.7, 0.34, 0.6, -0.71, 0.71, dark);
    // 2. Bonnet block and its top.
    R(b, 0.62, 1.7, 0.6, 1.06, -0.75, 0.75, P);
    // Stops 0.04 short of the nose and is narrower than the block below, which softens the
    // bonnet's edge.
    R(b, 0.62, 1.66, 1.06, 1.1, -0.68, 0.68, lighten(P, 0.08f));
    // 3. Cab and roof.
    R(b, -0.2, 0.62, 0.6, 1.6, -0.75, 0.75, P);
    // Overhangs the cab by 0.04 in front and behind but is 0.05 narrower on each side.
    R(b, -0.24, 0.66, 1.6, 1.66, -0.7, 0.7, lighten(P, 0.08f));
    // 4. Screens.
    _glass(b, {0.62, 1.12, -0.65}, {0.67, 1.56, 0.65});
    _glass(b, {-0.24, 1.12, -0.65}, {-0.2, 1.56, 0.65});
    // 5. Side windows, pillars, sills.
    for (int s : SIDES) {
        R(b, -0.15, 0.58, 1.12, 1.56, s * 0.75 - 0.02, s * 0.75 + 0.02, GLASS);
        // Stands 0.005 further out than the pane, so it shows across it.
        R(b, 0.18, 0.26, 1.12, 1.56, s * 0.75 - 0.025, s * 0.75 + 0.025, P);
        R(b, -0.2, 0.62, 0.62, 0.66, s * 0.75 - 0.025, s * 0.75 + 0.025, CHROME);
    }
    // 6. Bed floor.
    R(b, -1.7, -0.2, 0.6, 0.66, -0.75, 0.75, lighten(dark, 0.15f));
    // 7. Bed walls with chrome caps.
    for (int s : SIDES) {
        // The bed stays open above its floor at 0.66. These walls, the front wall between them and
        // the tailgate all end at 1.08, where the chrome caps begin.
        R(b, -1.7, -0.2, 0.6, 1.08, s * 0.66, s * 0.75, P);
        // Multiplying the 0.01 by s makes the cap overhang the wall on both faces and mirrors it:
        // 0.65 to 0.76 on one side, -0.65 to -0.76 on the other.
        R(b, -1.7, -0.2, 1.08, 1.12, s * 0.66 - 0.01 * s, s * 0.75 + 0.01 * s, CHROME);
    }
    // 8. Bed front wall, tailgate and its cap.
    R(b, -0.28, -0.2, 0.66, 1.08, -0.66, 0.66, darken(P, 0.12f));
    R(b, -1.7, -1.62, 0.6, 1.08, -0.75, 0.75, P);
    // The half width of 0.76 matches the outer edge of the side caps, so the chrome rim turns the
    // corner without a step.
    R(b, -1.7, -1.62, 1.08, 1.12, -0.76, 0.76, CHROME);
    // 9. Grille, bars and badge.
    R(b, 1.7, 1.73, 0.5, 1.02, -0.52, 0.52, CHROME);
    R(b, 1.72, 1.75, 0.54, 0.98, -0.47, 0.47, H(0x15171a));
    // Four bars at a pitch of 0.1, the last at 0.90 to 0.93, inside the dark opening that ends at
    // 0.98.
    for (int k = 0; k < 4; ++k) R(b, 1.74, 1.77, 0.6 + 0.1 * k, 0.63 + 0.1 * k, -0.47, 0.47, CHROME);
    // Its front lies beyond the bars' 1.77, so the badge covers part of the top bar.
    C(b, 1.78, 0.94, 0, 0.03, 0.06, 0.14, H(0xc8242e));
    // 10. Headlamps in bezels.
    for (int s : SIDES) {
        R(b, 1.68, 1.72, 0.76, 1.0, s * 0.6 - 0.12, s * 0.6 + 0.12, CHROME);
        // Centred like its bezel on 0.88, and smaller but further forward, so the chrome frames
        // it.
        C(b, 1.73, 0.88, s * 0.6, 0.04, 0.17, 0.18, H(0xfff6c8), ALL);
    }
    // 11. Bumpers.
    R(b, 1.7, 1.78, 0.36, 0.52, -0.77, 0.77, CHROME);
    R(b, -1.78, -1.7, 0.36, 0.52, -0.77, 0.77, CHROME);
    // 12. Tail lamps.
    for (int s : SIDES) C(b, -1.71, 0.9, s * 0.63, 0.04, 0.2, 0.12, H(0xe0242e));
    // 13. Wheels.
    _wheels(b, {1.05, -1.05}, 0.75, 0.33);
}

}  // namespace zb
