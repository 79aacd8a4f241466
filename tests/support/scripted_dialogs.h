#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs.h"

namespace testsupport {

// Answers the program's dialogs from a queue and records what was shown. A dialog
// nobody queued an answer for fails the test (and gets Ok / cancel) instead of hanging.
class ScriptedDialogs : public platform::DialogSeam {
  public:
    ScriptedDialogs();            // installs itself as the seam
    ~ScriptedDialogs() override;  // uninstalls; answers left unused fail the test

    // The next message box is answered with this; when `containing` is given the
    // box's text must contain it.
    void expectMessage(platform::MsgAnswer answer = platform::MsgAnswer::Ok,
                       const QString& containing = {});
    void answerOpenFile(std::optional<QString> path);
    void answerSaveFile(std::optional<QString> path);
    void answerPrintSetup(std::optional<platform::PrintSetup> setup);
    // The print set-up answers nothing asked for (a printout that failed before).
    void forgetPrintAnswers() { printAnswers_.clear(); }
    // Answer every message box with Ok without queueing (for tests that only read back).
    void acceptAllMessages(bool on = true) { acceptAll_ = on; }
    // Every box whose text contains `containing`, not queued for, answered so from now on
    // (a question the user always answers alike); an empty text stops it.
    void alwaysAnswer(platform::MsgAnswer answer, const QString& containing) {
        always_ = {answer, containing};
    }
    // Runs while each message box is up, before it is answered: what the user sees
    // behind it.
    void whileMessageShown(std::function<void(const platform::MessageRequest&)> look) {
        look_ = std::move(look);
    }

    const std::vector<platform::MessageRequest>& messages() const { return messages_; }
    QStringList messageTexts() const;
    const std::vector<platform::FileRequest>& fileRequests() const { return files_; }
    int printSetupCount() const { return printSetups_; }
    void clear();
    bool allAnswered() const;

    platform::MsgAnswer message(const platform::MessageRequest& request) override;
    std::optional<QString> openFile(const platform::FileRequest& request) override;
    std::optional<QString> saveFile(const platform::FileRequest& request) override;
    bool printSetup(platform::PrintSetup& setup) override;

  private:
    struct Expected {
        platform::MsgAnswer answer;
        QString containing;
    };
    std::deque<Expected> expected_;
    std::deque<std::optional<QString>> openAnswers_, saveAnswers_;
    std::deque<std::optional<platform::PrintSetup>> printAnswers_;
    std::vector<platform::MessageRequest> messages_;
    std::vector<platform::FileRequest> files_;
    int printSetups_ = 0;
    bool acceptAll_ = false;
    Expected always_{platform::MsgAnswer::Ok, {}};
    std::function<void(const platform::MessageRequest&)> look_;
};

}  // namespace testsupport
