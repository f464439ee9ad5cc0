// Filling the work pane's material tree, node tree and mesh list from the
// loaded model, the swatches of material colours, and the names of the GL
// blend factors.
#include <cmath>
#include <cstdio>
#include <vector>

#include "ColourRecord.h"
#include "EngineClass.h"
#include "WorkPaneLink.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Node.h"
#include "engine/ObjectList.h"
#include "engine/Texture.h"
#include "platform/TextEncoding.h"

namespace {

// Names in files are bytes (UTF-8 or code page 949); rows show UTF-8.
std::string Shown(const char* name) { return name ? platform::DecodeName(name) : std::string(); }

// A colour component as a swatch byte: the product with 255 truncated toward
// zero, its low 8 bits (two's complement for negative products). Computed in
// double so that no file value makes the conversion undefined.
std::uint8_t SwatchByte(float component) {
    const double product = std::trunc(static_cast<double>(component) * 255.0);
    if (!std::isfinite(product)) return 0;
    double low = std::fmod(product, 256.0);
    if (low < 0) low += 256.0;
    return static_cast<std::uint8_t>(low);
}

}  // namespace

std::string CEngineClass::ShininessText(float shininess) {
    // "%f" of a large float runs to dozens of digits: size the text first.
    const int length = std::snprintf(nullptr, 0, "Shininess (%f)", shininess);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(&text[0], text.size(), "Shininess (%f)", shininess);
    text.resize(text.size() - 1);
    return text;
}

COLORREF CEngineClass::SwatchColour(const float* colour) {
    return MakeColourRef(SwatchByte(colour[0]), SwatchByte(colour[1]), SwatchByte(colour[2]));
}

int CEngineClass::MakeColourImage(const float* colour, int kind, int index) {
    if (!m_pWorkPane) return -1;
    const int added = m_pWorkPane->AddSwatch(kind, SwatchColour(colour), index);
    return index == -1 ? added : 0;
}

void CEngineClass::FillMaterialTree() {
    if (!m_pWorkPane) return;
    CWorkPaneLink& pane = *m_pWorkPane;
    pane.ClearMaterialTree();
    for (CMaterial* material : Materials()) {
        void* materialItem = pane.AddMaterialItem(nullptr, Shown(material->name), IMAGE_MATERIAL, nullptr,
                                                  MATERIAL_DATA_PLAIN);

        const struct {
            const char* text;
            float* colour;
        } colours[] = {{"Ambient", material->ambient}, {"Diffuse", material->diffuse}, {"Specular", material->specular}};
        for (const auto& row : colours) {
            const int image = MakeColourImage(row.colour, SWATCH_TREE, -1);
            pane.AddMaterialItem(materialItem, row.text, image, new CColourRecord{row.colour, image},
                                 MATERIAL_DATA_COLOUR);
        }
        pane.AddMaterialItem(materialItem, ShininessText(material->shininess), IMAGE_SHININESS,
                             &material->shininess, MATERIAL_DATA_PLAIN);

        // A material without a texture still gets its texture row, with no
        // text and no texture, so that its switches keep their place.
        CTexture* texture = material->texture;
        void* textureItem = pane.AddMaterialItem(materialItem, texture ? Shown(texture->name) : std::string(),
                                                 IMAGE_TEXTURE, texture, MATERIAL_DATA_PLAIN);
        const struct {
            const char* text;
            unsigned char* flag;
        } switches[] = {{"Alpha", &material->alphaTest}, {"Chrome mapping", &material->chrome}, {"Blend Func", &material->blend}};
        void* blendItem = nullptr;
        for (const auto& row : switches)
            blendItem = pane.AddMaterialItem(textureItem, row.text, *row.flag ? IMAGE_SWITCH_ON : IMAGE_SWITCH_OFF,
                                             row.flag, MATERIAL_DATA_PLAIN);
        pane.AddMaterialItem(blendItem, BlendFactorName(material->blendSrc), IMAGE_BLEND_SRC, &material->blendSrc,
                             MATERIAL_DATA_PLAIN);
        pane.AddMaterialItem(blendItem, BlendFactorName(material->blendDst), IMAGE_BLEND_DST, &material->blendDst,
                             MATERIAL_DATA_PLAIN);
    }
}

void CEngineClass::FillNodeTree() {
    if (!m_pWorkPane) return;
    CWorkPaneLink& pane = *m_pWorkPane;
    pane.ClearNodeTree();
    std::vector<void*> items;
    items.reserve(static_cast<size_t>(m_model.nodeCount > 0 ? m_model.nodeCount : 0));
    for (int i = 0; i < m_model.nodeCount; ++i) {
        CNode& node = m_model.nodes[i];
        // A root goes under the first root there is, so a second root hangs
        // below the first. The reader guarantees earlier parents; the check
        // keeps an index from ever reaching past the items made so far.
        void* parent = nullptr;
        if (node.parent == -1)
            parent = pane.FirstRootNodeItem();
        else if (node.parent >= 0 && node.parent < i)
            parent = items[static_cast<size_t>(node.parent)];
        items.push_back(pane.AddNodeItem(Shown(node.name), parent, &node));
    }
}

void CEngineClass::FillMeshList() {
    if (!m_pWorkPane) return;
    CWorkPaneLink& pane = *m_pWorkPane;
    pane.ResetMeshList();
    // Every mesh starts white, as the loader leaves it.
    for (int i = 0; i < m_model.meshCount; ++i)
        pane.AddMeshRow(i, Shown(m_model.meshes[i].name), MakeColourRef(255, 255, 255), &m_model.meshes[i]);
    pane.RedrawMeshList();
}

const char* CEngineClass::BlendFactorName(unsigned factor) {
    switch (factor) {
        case 0x0000: return "GL_ZERO";
        case 0x0001: return "GL_ONE";
        case 0x0300: return "GL_SRC_COLOR";
        case 0x0301: return "GL_ONE_MINUS_SRC_COLOR";
        case 0x0302: return "GL_SRC_ALPHA";
        case 0x0303: return "GL_ONE_MINUS_SRC_ALPHA";
        case 0x0304: return "GL_DST_ALPHA";
        case 0x0305: return "GL_ONE_MINUS_DST_ALPHA";
        case 0x0306: return "GL_DST_COLOR";
        case 0x0307: return "GL_ONE_MINUS_DST_COLOR";
        case 0x0308: return "GL_SRC_ALPHA_SATURATE";
        default: return "에러!";
    }
}
