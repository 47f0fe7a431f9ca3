// A reader killed while it logs texts and forms leaves a log that opens
// whole: every change it reported is there, nothing after the change under
// way, and no record is damaged. The child ends itself through the file
// layer's fault-injection seam, at a chosen write, sync or rename of a
// write-back, so where the kill lands never depends on timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "book/log/LogDatabase.h"
#include "book/log/LogDump.h"
#include "platform/fs/FaultPoints.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

const TextString kPath(u"\\crash.vrp");
// Every fourth step stores a form as well as a text.
constexpr uint32_t kFormEvery = 4;

std::u16string TextOfStep(uint32_t step) {
  std::u16string text = u"t00000";
  for (size_t i = text.size(); i-- > 1; step /= 10) text[i] = static_cast<char16_t>(u'0' + step % 10);
  return text;
}

std::u16string Decimal(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The steps the log on disk holds whole, when they are steps 0, 1, 2, ...
// (their texts, and the forms of those that have one, in order); -1 when
// it holds anything else.
int64_t StepsOnDisk() {
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(kPath);
  if (log == nullptr || !log->GetSetAsidePath().IsEmpty()) return -1;
  std::istringstream dump(DumpLog(*log->GetDatabase()));
  int64_t texts = 0;
  int64_t forms = 0;
  for (std::string line; std::getline(dump, line);) {
    const std::u16string text = TextOfStep(static_cast<uint32_t>(texts));
    const std::string form = " form text=0 seq=" + std::to_string(forms) + " ";
    const std::string value = "\"n=" + std::to_string(forms * kFormEvery + kFormEvery - 1) + "\"";
    if (line.ends_with(" text form=0,0 \"" + std::string(text.begin(), text.end()) + "\"")) {
      ++texts;
    } else if (line.find(form) != std::string::npos && line.ends_with(value)) {
      ++forms;
    } else if (!line.ends_with(" text form=0,0 \"form\"")) {
      return -1;
    }
  }
  // A step's form follows its text: only the step under way may lack it.
  const int64_t formsOfTexts = texts / kFormEvery;
  return forms == formsOfTexts ? texts : (forms + 1 == formsOfTexts ? texts - 1 : -1);
}

// The child: step n logs text n and, every fourth step, a form; after each
// step it tells the parent how many are done. The given step ends it at
// the given point of its text's write-back, or of its form's.
[[noreturn]] void LogUntilKilled(int report, int steps, unsigned killPoint, bool killInForm) {
  const int64_t onDisk = StepsOnDisk();
  std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(kPath);
  if (log == nullptr || onDisk < 0) _exit(2);
  for (auto step = static_cast<uint32_t>(onDisk);; ++step) {
    const bool hasForm = step % kFormEvery == kFormEvery - 1;
    const bool last = steps-- == 0;
    if (last && !(killInForm && hasForm)) platform::KillAtFilePoint(killPoint);
    if (!log->AddEntry(TextOfStep(step))) _exit(3);
    if (hasForm) {
      std::unique_ptr<LogEntryWriter> form = log->BeginEntry({u"form", 0, 0});
      if (form == nullptr || !form->AddField(u"n", Decimal(step))) _exit(4);
      form->Commit();
      if (last) platform::KillAtFilePoint(killPoint);
      if (!form->Close()) _exit(5);
    }
    const uint32_t done = step + 1;
    if (write(report, &done, sizeof done) != sizeof done) _exit(6);
  }
}

TEST(LogDatabaseCrash, KilledWhileLoggingLeavesTheStepsItReported) {
  test::TempDeviceRoot root;
  std::mt19937 random(20240917);
  std::uniform_int_distribution<int> stepsBeforeKill(1, 9);
  // A write-back passes a write, the sync, the rename and the sync of the
  // folder.
  std::uniform_int_distribution<unsigned> killPoint(1, 4);
  std::bernoulli_distribution killInForm(0.5);
  int64_t previous = 0;
  for (int trial = 0; trial < 12; ++trial) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int steps = stepsBeforeKill(random);
    const unsigned point = killPoint(random);
    const bool inForm = killInForm(random);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      LogUntilKilled(pipeEnds[1], steps, point, inForm);
    }
    close(pipeEnds[1]);
    uint32_t reported = 0;
    for (int n = steps; n > 0; --n) {
      ASSERT_EQ(read(pipeEnds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    const int64_t onDisk = StepsOnDisk();
    ASSERT_GE(onDisk, int64_t{reported}) << "trial " << trial << ": every reported step is on disk";
    EXPECT_LE(onDisk, int64_t{reported} + 1) << "trial " << trial;
    EXPECT_GT(onDisk, previous);
    previous = onDisk;
  }
}

}  // namespace
}  // namespace nubrio
