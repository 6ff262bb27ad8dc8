#include "game/career/Careerpage.h"

Careerpage *g_pCareerpage = nullptr;

Careerpage *Careerpage::create() {
  return tv::createAutoreleased<Careerpage>();
}

Careerpage::Careerpage() {
  g_pCareerpage = this;
}

Careerpage::~Careerpage() {
  if (g_pCareerpage == this)
    g_pCareerpage = nullptr;
}
