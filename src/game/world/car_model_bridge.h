#pragma once
// Puts the vehicle model factory behind the road vehicle: footprints, meshes, night lamps, beams
// and cosmetic overlays of every car come from `CarModels` once this is installed (process start).
namespace zb {
void install_car_models();
}  // namespace zb
