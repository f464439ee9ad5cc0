// The sample character that comes with the program: "hero", a small humanoid
// of 17 nodes with two meshes (skin and clothes), six materials over three
// textures, and two looping motions (a walk and a wave). Every material
// switch shows on it: the shirt's fringe is cut out by the alpha test, and the
// belt's buckle is made for chrome mapping.
//
// Everything is built from fixed numbers, so every run writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/FileWriters.h"

class SampleCharacter {
public:
    struct File {
        std::string name;  // the file name the model and its materials expect
        std::vector<std::uint8_t> bytes;
    };

    // The model. Its root carries the rotation that cancels the engine's root
    // matrix, so that everything below it is Y-up and faces +Z, the camera.
    static writers::ModelSpec Model();

    // Motions with one track per node of Model(), one key per frame; the last
    // key leads smoothly back into the first, so both loop.
    static writers::MotionSpec Walk();
    static writers::MotionSpec Wave();

    // The textures the materials name: hero_skin (128x128, 24-bit: plain skin
    // in the bottom quarter, the head's wrap with the face above it),
    // hero_cloth (64x64, 32-bit: trousers below, the fringe's threads with
    // clear texels between them, striped shirt above) and hero_metal (64x64,
    // 24-bit: a reflection for the buckle's chrome mapping).
    static writers::TgaSpec SkinImage();
    static writers::TgaSpec ClothImage();
    static writers::TgaSpec MetalImage();

    // hero.mby, walk.key, wave.key, hero_skin.tga, hero_cloth.tga and
    // hero_metal.tga.
    static std::vector<File> Files();
};
