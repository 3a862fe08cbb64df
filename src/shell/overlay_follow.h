#pragma once
// A car's stripes and spoiler are separate meshes hung beside its body; whatever material the
// body is shown with (the never-cut one for the player's car, the burnt one for a wreck) they
// must show with too, or the see-through cut eats them around the player while the body stays.
namespace zb {
class Car;
// Sets the override of the car's "stripes" and "spoiler" nodes to its body's, where they differ.
void follow_body_override(Car& c);
}  // namespace zb
