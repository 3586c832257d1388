/*
 * Turns engine callbacks into text lines in one log shared by every probe, so a test can compare
 * the order of calls across objects. Nothing here empties that log, so lines from an earlier test
 * stay until a caller clears them. The trigger handler can also ask for a destroy and a scene load
 * in mid-callback, to show when these take effect.
 */
#include "support/Probe.h"

#include "core/CoreBehaviours.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"

namespace testing_support {

std::vector<std::string>& probeLog() {
    static std::vector<std::string> log;
    return log;
}

void Probe::log(const std::string& what) { probeLog().push_back(gameObject().name + ":" + what); }

void Probe::awake() { log("awake"); }
void Probe::start() {
    log("start");
    // A delay of 0 still asks for the call; only a negative one means none.
    if (invokeOnStart >= 0.0f) invoke("Invoked", invokeOnStart);
}
void Probe::update() { log("update"); }
void Probe::fixedUpdate() { log("fixed"); }
void Probe::onGui() { log("gui"); }
void Probe::Invoked() { log("invoked"); }
void Probe::Press() { log("press"); }
void Probe::Release() { log("release"); }
void Probe::onTriggerExit(engine::GameObject& other) { log("exit:" + other.name); }
void Probe::onCollisionEnter(engine::GameObject& other) { log("collide:" + other.name); }

void Probe::onTriggerEnter(engine::GameObject& other) {
    log("enter:" + other.name);
    // acted_ keeps a second trigger from repeating the requests.
    if (destroyOnTrigger && !acted_) {
        acted_ = true;
        // The id is taken before the destroy request, so the check below can ask about the object
        // without touching it.
        const auto id = gameObject().id();
        engine().destroy(gameObject());
        if (!loadOnTrigger.empty()) engine().loadScene(loadOnTrigger);
        // Both requests are deferred: the object and the old scene are still here.
        if (engine().isAlive(id) && !engine().find("Next")) log("stillThere");
    }
}

const engine::Registry& probeRegistry() {
    // Built once, on first use, and kept until the program ends, so engines can share the returned
    // reference.
    static const engine::Registry r = [] {
        engine::Registry reg;
        engine::registerEngineComponents(reg);
        game::registerCoreBehaviours(reg);
        reg.add<Probe>("Probe")
            .field("destroyOnTrigger", &Probe::destroyOnTrigger)
            .field("loadOnTrigger", &Probe::loadOnTrigger)
            .field("invokeOnStart", &Probe::invokeOnStart)
            .method<&Probe::Invoked>("Invoked")
            .method<&Probe::Press>("Press")
            .method<&Probe::Release>("Release");
        return reg;
    }();
    return r;
}

}  // namespace testing_support
