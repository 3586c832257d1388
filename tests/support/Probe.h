#pragma once
// A behaviour that records what the engine calls on it, for tests of the
// engine's frame loop; and a registry holding it beside the play core.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace testing_support {

// Every call on every probe, as "<object>:<what>".
std::vector<std::string>& probeLog();

class Probe final : public engine::Behaviour {
public:
    bool destroyOnTrigger = false;  // destroy own object at the first trigger entered
    std::string loadOnTrigger;      // scene to load (replacing) from that callback
    float invokeOnStart = -1.0f;    // delay of an invoke of Invoked() asked on start; < 0 none

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onGui() override;
    void onTriggerEnter(engine::GameObject& other) override;
    void onTriggerExit(engine::GameObject& other) override;
    void onCollisionEnter(engine::GameObject& other) override;
    void Invoked();
    void Press();
    void Release();

private:
    void log(const std::string& what);
    bool acted_ = false;
};

// The engine's components, the play core and the probe.
const engine::Registry& probeRegistry();

}  // namespace testing_support
