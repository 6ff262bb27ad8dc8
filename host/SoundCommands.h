#pragma once

#include <memory>

class ScriptRunner;
namespace tv {
class RecordingAudio;
}

// Adds "dump sounds" to the runner: every sound call the game made so far through
// `recording`, one line each (RecordingAudio::describe).
void addSoundCommands(ScriptRunner &runner, std::shared_ptr<tv::RecordingAudio> recording);
