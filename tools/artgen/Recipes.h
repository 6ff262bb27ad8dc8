#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Manifest.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 22050;

using PictureRecipe = std::function<Canvas(const Params &)>;
// Mono samples in -1..1 at kSampleRate.
using SoundRecipe = std::function<std::vector<float>(const Params &)>;

struct Recipes {
  std::map<std::string, PictureRecipe> pictures;
  std::map<std::string, SoundRecipe> sounds;
};

// Each painter file adds its recipes; see the manifests under assets/art for their arguments.
void addGemRecipes(Recipes &r);
void addUiRecipes(Recipes &r);
void addTextRecipes(Recipes &r);
void addSceneRecipes(Recipes &r);
void addCreatureRecipes(Recipes &r);
void addEffectRecipes(Recipes &r);
void addSoundRecipes(Recipes &r);

// 16-bit PCM mono WAV file bytes.
std::vector<uint8_t> encodeWav(const std::vector<float> &samples);

} // namespace artgen
