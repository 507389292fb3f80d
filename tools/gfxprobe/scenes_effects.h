// The scenes of gfxprobe beyond the basic one.
#pragma once
#include <string>

struct cEffectScene {
    const char* name;
    bool (*draw)();  // over the basic scene; false when it failed
};
const cEffectScene* FindEffectScene(const std::string& name);
std::string EffectSceneNames();  // every scene name, basic first
