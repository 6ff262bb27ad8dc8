// "dump sounds": every sound call the game made so far.
#include "host/SoundCommands.h"

#include <ostream>

#include "engine/audio/RecordingAudio.h"
#include "host/ScriptRunner.h"

void addSoundCommands(ScriptRunner &runner, std::shared_ptr<tv::RecordingAudio> recording) {
  // The handler outlives this call: it shares ownership of the recording, but holds the runner by
  // reference, so it must not be called once the runner is gone.
  runner.addCommand("dump sounds",
                    [&runner, recording](const std::vector<std::string> &args, std::string &error) {
                      // The two command words are not in args, so anything here is extra.
                      if (!args.empty()) {
                        error = "takes no arguments";
                        return false;
                      }
                      for (const tv::RecordingAudio::Call &call : recording->calls())
                        runner.out() << tv::RecordingAudio::describe(call) << '\n';
                      runner.out().flush();
                      return true;
                    });
}
