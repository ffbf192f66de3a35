// Clear: the background of every frame, and the owner of the asset manager
// through which fonts and textures load their images.
#ifndef VEXMOOR_CLEAR_H
#define VEXMOOR_CLEAR_H

#include "effect.h"  // vexmoor::Effect, the base

#include <norvane/am_assetmanager.h>  // am::AssetManager, held by value

// Registered as "clear": clears colour and depth and paints a vertical
// gradient from white (top) over pale blue-grey (middle) to warm orange
// (bottom). It takes no triggers and no splines.
class Clear : public norvane::vexmoor::Effect {
public:
    // Sets up the asset manager on "./data"; touches neither GL nor the
    // display. Throws std::bad_alloc only.
    Clear();

    // Hands the asset manager to the display on the first call, then draws.
    // Needs the current GL context. Throws nothing.
    void update(float localTime, float dt, float progress) override;

private:
    int mInstalled = 0;  // 1 once mAssetManager has been handed to the display
    norvane::am::AssetManager mAssetManager;
};

#endif
