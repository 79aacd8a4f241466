/*
 * Stands in for the user at the program's dialogs while a test runs. The test queues answers, the
 * code under test asks through the seam, and each request is recorded before its answer is taken
 * from the front of a queue. Message boxes, open-file, save-file and print set-up dialogs have
 * separate queues, so order counts only within one kind.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

using platform::MsgAnswer;

ScriptedDialogs::ScriptedDialogs() { platform::setDialogSeam(this); }

ScriptedDialogs::~ScriptedDialogs() {
    platform::setDialogSeam(nullptr);
    EXPECT_TRUE(allAnswered()) << "dialog answers queued but never asked for";
}

void ScriptedDialogs::expectMessage(MsgAnswer answer, const QString& containing) {
    expected_.push_back({answer, containing});
}
void ScriptedDialogs::answerOpenFile(std::optional<QString> path) {
    openAnswers_.push_back(std::move(path));
}
void ScriptedDialogs::answerSaveFile(std::optional<QString> path) {
    saveAnswers_.push_back(std::move(path));
}
void ScriptedDialogs::answerPrintSetup(std::optional<platform::PrintSetup> setup) {
    printAnswers_.push_back(std::move(setup));
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList out;
    for (const auto& m : messages_) out << m.text;
    return out;
}

// Forgets only what was recorded; answers still queued stay and must yet be asked for.
void ScriptedDialogs::clear() {
    messages_.clear();
    files_.clear();
    printSetups_ = 0;
}

bool ScriptedDialogs::allAnswered() const {
    return expected_.empty() && openAnswers_.empty() && saveAnswers_.empty() &&
           printAnswers_.empty();
}

MsgAnswer ScriptedDialogs::message(const platform::MessageRequest& request) {
    messages_.push_back(request);
    // Runs before the queue is looked at, so the callback can still queue the answer to this very
    // box.
    if (look_) look_(request);
    // A queued answer goes first, even when the box's text also matches the standing one.
    if (expected_.empty() && !always_.containing.isEmpty() &&
        request.text.contains(always_.containing))
        return always_.answer;
    if (expected_.empty()) {
        if (!acceptAll_) ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return request.defaultButton.value_or(MsgAnswer::Ok);
    }
    const Expected e = expected_.front();
    expected_.pop_front();
    if (!e.containing.isEmpty()) {
        // A wrong text marks the test failed but the box is still answered, so the code under test
        // runs on.
        EXPECT_TRUE(request.text.contains(e.containing))
            << "message box \"" << request.text.toStdString() << "\" lacks \""
            << e.containing.toStdString() << "\"";
    }
    return e.answer;
}

std::optional<QString> ScriptedDialogs::openFile(const platform::FileRequest& request) {
    files_.push_back(request);
    if (openAnswers_.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    std::optional<QString> a;
    a.swap(openAnswers_.front());
    openAnswers_.pop_front();
    // A queued nullopt is the user's cancel: the caller gets what an empty queue gives, without
    // the failure.
    return a;
}

std::optional<QString> ScriptedDialogs::saveFile(const platform::FileRequest& request) {
    files_.push_back(request);
    if (saveAnswers_.empty()) {
        ADD_FAILURE() << "unexpected save-file dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    std::optional<QString> a;
    a.swap(saveAnswers_.front());
    saveAnswers_.pop_front();
    return a;
}

bool ScriptedDialogs::printSetup(platform::PrintSetup& setup) {
    ++printSetups_;
    if (printAnswers_.empty()) {
        ADD_FAILURE() << "unexpected print set-up dialog";
        return false;
    }
    auto a = printAnswers_.front();
    printAnswers_.pop_front();
    // Cancelled: `setup` keeps the caller's values.
    if (!a) return false;
    setup = *a;
    return true;
}

}  // namespace testsupport
