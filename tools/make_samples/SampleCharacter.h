// The sample character that comes with the program: "hero", a small humanoid
// of 17 nodes with two meshes (skin and clothes), five materials over two
// textures, and two looping motions (a walk and a wave).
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
    // in the bottom quarter, the head's wrap with the face above it) and
    // hero_cloth (64x64, 32-bit: trousers below, striped shirt above).
    static writers::TgaSpec SkinImage();
    static writers::TgaSpec ClothImage();

    // hero.mby, walk.key, wave.key, hero_skin.tga and hero_cloth.tga.
    static std::vector<File> Files();
};
