#pragma once
// The scripted pointer's options, shared by the commands that draw (play,
// screenshot): --press, --drag and --release X,Y@F, each as often as
// wanted; at one frame, presses come before drags and drags before releases.
#include <string>
#include <vector>

#include "game/Cli.h"
#include "platform/input/sdl/ScriptedPointer.h"

namespace game {

inline void addScriptOptions(CLI::App& app, engine::sdl::ScriptedPointer& script, const std::string& frames) {
    struct Kind {
        const char* name;
        const char* help;
    };
    const std::string pressHelp = "scripted pointer: a press at a world position before frame F (" + frames + ")";
    for (const Kind& k : {Kind{"press", pressHelp.c_str()}, Kind{"drag", "likewise a drag"}, Kind{"release", "likewise a release"}}) {
        const std::string kind = k.name;
        app.add_option_function<std::vector<std::string>>(
               "--" + kind,
               [&script, kind](const std::vector<std::string>& values) {
                   for (const std::string& v : values) script.add(kind, v);
               },
               k.help)
            ->check(CLI::Validator(
                [kind](std::string& v) {
                    engine::sdl::ScriptedEvent e{};
                    const std::string why = engine::sdl::ScriptedPointer::parse(kind, v, e);
                    return why.empty() ? why : "expected " + why;
                },
                "", ""))
            ->type_name("X,Y@F")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
}

}  // namespace game
