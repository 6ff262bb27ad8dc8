#pragma once

// The tag of every screen in SceneSwitch's table: a screen is opened, found and closed by
// these names only. Tags of a screen's own children stay with that screen.
enum ScreenTag : int {
  kLogoScreen = 0,
  kMainMenuScreen = 2,
  kMapScreen = 3,
  kBeastPageScreen = 4,
  kBeastAttributeScreen = 5, // added by the beast page itself
  kCareerScreen = 6,
  kOptionsScreen = 8, // inside the main menu
  kStageScreen = 11,
  kGoalPanelScreen = 16, // added by the stage itself
  kPauseScreen = 17,     // inside the stage
  kResultsScreen = 18,
  kShopScreen = 19,
  kShopQuantityScreen = 21,
  kQuitScreen = 24,
  kWeaponScreen = 25,
  kRankScreen = 26,    // inside the map
  kProfileScreen = 27, // inside the options
  kBuyStaminaOnMapScreen = 28,
  kBuyStaminaOnStageScreen = 29,
  kBuyStaminaOnResultsScreen = 30,
};
