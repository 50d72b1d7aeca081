// The jointed dancer figure: sixteen bones with their rest joints, and the textured model the
// platform draws, built from a look. Every dancer shares the skeleton, so one motion library
// moves them all; looks differ in girth, head size, hair, clothes and colours. Units: the
// figure stands about 17 units tall with its soles at y 0, facing -z. Plug-ins are built
// against this file too.
#pragma once

#include <cstdint>
#include <vector>

#include "gameplay/stage/dancer_look.h"
#include "vrgl/object3d.h"

enum DancerBone : int {
  kBoneHips,
  kBoneSpine,
  kBoneChest,
  kBoneHead,  // neck and head, turning at the base of the neck
  kBoneUpperArmL,
  kBoneForearmL,
  kBoneHandL,
  kBoneUpperArmR,
  kBoneForearmR,
  kBoneHandR,
  kBoneThighL,
  kBoneShinL,
  kBoneFootL,
  kBoneThighR,
  kBoneShinR,
  kBoneFootR,
  kDancerBoneCount,
};

// Parent of each bone (-1 for the hips).
extern const int kDancerBoneParent[kDancerBoneCount];
// Where each bone turns, in the rest pose (standing, arms hanging).
extern const float kDancerRestJoint[kDancerBoneCount][3];

constexpr float kDancerThighLength = 3.85f;
constexpr float kDancerShinLength = 3.85f;
constexpr float kDancerAnkleHeight = 0.85f;  // above the sole

// A built model: the storage its record points into.
struct FigureModel {
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<int32_t> boneRanges;
  std::vector<int32_t> partRanges;
  std::vector<ModelPart> parts;
  std::vector<std::vector<int32_t>> variants;
  ModelRecord record{};

  FigureModel() = default;
  FigureModel(const FigureModel&) = delete;
  FigureModel& operator=(const FigureModel&) = delete;
};

// Builds the figure of a look whose textures are given by the role list, with exactly
// partCount parts (at least the number of textures the figure uses). False when the roles are
// malformed or lack a face, or the part count cannot be met.
bool BuildFigureModel(const DancerLook& look, const DancerTextureRoles& roles, int partCount,
                      FigureModel* out);

// The dance panel of the attract scene: a pad of nine panels on a base, three textures (base,
// arrow panel, plain panel), drawn without motion.
void BuildDancePanelModel(FigureModel* out);

// The texture coordinates of a unit point (u, v) inside one texture half (0 upper, 1 lower) or
// the whole texture (2). The painters and the model agree on them.
void DancerTextureUV(int half, float u, float v, float* outU, float* outV);
