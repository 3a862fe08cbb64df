/*
 * Connects the cars' CarModelSource interface to the static CarModels factory, so a car never
 * names the factory itself. Each override passes its arguments on and repacks the answer in the
 * types the interface uses.
 */
#include "game/world/car_model_bridge.h"

#include "game/world/car.h"
#include "game/cast/car_models.h"

namespace zb {

namespace {
class FactorySource : public CarModelSource {
public:
    Vec2 size(const std::string& model) const override {
        // The order matters: half length goes in x and half width in y, as the base class answers.
        const CarModels::Footprint f = CarModels::size(model);
        return Vec2(static_cast<float>(f.hl), static_cast<float>(f.hw));
    }
    MeshPtr mesh(const std::string& model, const Color& paint) override { return CarModels::mesh(model, paint); }
    std::pair<MeshPtr, MeshPtr> night_meshes(const std::string& model, const Color& paint) override {
        const CarModels::NightPair p = CarModels::night_meshes(model, paint);
        return {p.body, p.lamps};
    }
    MeshPtr beam_mesh(float half_len, float half_w, const Color& color) override {
        return CarModels::beam_mesh(half_len, half_w, color);
    }
    void add_cosmetics(const std::string& model, const MeshPtr& body, const CarCosmetics& cos,
                       const NodePtr& body_node, const NodePtr& ground_node, const MaterialPtr& body_override) override {
        CarModels::CosColors colors(cos.begin(), cos.end());
        CarModels::add_cosmetics(model, body, colors, body_node, ground_node, body_override);
    }
};
}  // namespace

void install_car_models() {
    // The installed pointer is not owned, so the source is a function static that lives until the
    // program exits. Calling this again installs the same object.
    static FactorySource source;
    CarModelSource::install(&source);
}

}  // namespace zb
