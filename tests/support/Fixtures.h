// Small models, motions and images for the engine tests, written with the
// same writers as the sample character, into a folder of their own.
#pragma once

#include <functional>
#include <string>

#include "tools/FileWriters.h"

class CModel;

// A folder under /tmp, removed with everything in it when destroyed.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes bytes to the file name in the folder and returns its path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string m_path;
};

namespace fixtures {

// Runs body in a forked child, so that what it changes of the process
// (limits, capabilities, signal handlers, a driver, a settings store) stays
// there. Returns 0 when body returned true, 1 when it returned false, and -1
// when the child died. A child still running after 30 seconds is killed and
// the test fails naming it (tests/support/ChildWait.h), so that a hang fails
// instead of stalling the suite.
int InChild(const std::function<bool()>& body);

// One untextured triangle: material "m", root node "root", mesh "tri" with
// three vertices and one normal on node 0, one strip of three corners.
writers::ModelSpec Triangle();

// A model with a bit of everything: materials "skin" (texture "skin"),
// "plain" (no texture), an empty material record; three nodes (a root, a
// child, a second root); mesh "body" with two groups (a strip of 5, a fan of
// 5, a strip of 0) and an empty mesh record, then mesh "cap".
writers::ModelSpec Assorted();

// A motion for Assorted's three nodes: keyCount keys per track, track 1
// under track 0.
writers::MotionSpec Motion(int keyCount);

// A square true-colour image of the given side and depth (24 or 32), every
// pixel stored as blue 10, green 20, red 30 (alpha 40).
writers::TgaSpec Image(int side, int depth);

// Writes layout into folder and loads it as the window does (clear, fresh
// global lists, name, load), with textures looked up in folder.
bool LoadModel(CModel* model, const TempFolder& folder, const writers::ModelSpec& layout);

// Writes layout into folder and makes it model's motion.
bool LoadMotion(CModel* model, const TempFolder& folder, const writers::MotionSpec& layout);

// A material record named name, with the given texture name (none by default).
writers::MaterialSpec Material(const std::string& name, const std::string& texture = std::string());

// The root rotation that cancels the model's root matrix, so that the node
// below it is unrotated in the world.
writers::Quat Upright();

}  // namespace fixtures
