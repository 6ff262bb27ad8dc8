#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "host/DesktopWindow.h"

namespace {

void push(SDL_Event event) {
  SDL_PushEvent(&event);
}

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// Opens a real window, so it needs a display (Xvfb will do); skipped without one.
TEST(DesktopWindowTest, MouseAndKeysReachTheSceneInDesignUnitsUntilTheEnd) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no display";
  std::string seen;
  tv::Vec2 down, up;
  int frames = 0;
  int result = runWindowed([&] {
    tv::Director &director = tv::Director::shared();
    director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::ShowAll);
    tv::Scene *scene = tv::Scene::create();
    scene->addChild(tv::LayerColor::create({40, 80, 120, 255}));
    auto *touches = tv::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](tv::Touch *t, tv::Event *) {
      seen += 'b', down = t->getLocation();
      return true;
    };
    touches->onTouchMoved = [&](tv::Touch *, tv::Event *) { seen += 'm'; };
    touches->onTouchEnded = [&](tv::Touch *t, tv::Event *) { seen += 'e', up = t->getLocation(); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
    auto *keys = tv::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](tv::KeyCode k, tv::Event *) { seen += k == tv::KeyCode::Back ? 'P' : '?'; };
    keys->onKeyReleased = [&](tv::KeyCode k, tv::Event *) { seen += k == tv::KeyCode::Back ? 'R' : '?'; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    director.runWithScene(scene);
    scene->schedule(
        [&](float) {
          if (++frames == 20)
            tv::Director::shared().end();
        },
        "count");

    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 115));
    push(mouse(SDL_MOUSEMOTION, 200, 115));
    push(mouse(SDL_MOUSEBUTTONUP, 300, 215));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    push(key(SDL_KEYUP, SDLK_BACKSPACE));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(seen, "bmePRPR");
  // The window is 1024 x 615 pixels: one unit a pixel, y turned up.
  EXPECT_NEAR(down.x, 100, 1e-3);
  EXPECT_NEAR(down.y, 500, 1e-3);
  EXPECT_NEAR(up.x, 300, 1e-3);
  EXPECT_NEAR(up.y, 400, 1e-3);
  EXPECT_EQ(tv::Director::shared().getRunningScene(), nullptr);
}

} // namespace
