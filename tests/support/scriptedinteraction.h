#pragma once
#include "frame/interaction.h"

#include <QList>
#include <QQueue>

// Answers the program's dialogs from a script and records what they were asked.
class ScriptedInteraction : public Interaction {
public:
    struct Box {
        BoxIcon icon;
        QString caption;
        QString text;
        BoxButtons buttons;
        std::optional<BoxAnswer> defaultButton;
    };

    QList<Box> boxes;
    QList<SureRequest> sures;
    QList<PickRequest> picks;
    QList<QDate> dateRequests;
    QList<std::pair<QString, bool>> numKeyRequests;  // start text, minus key shown
    int beeps = 0;

    QQueue<BoxAnswer> boxAnswers;            // default Ok
    QQueue<bool> sureAnswers;                // default true
    QQueue<std::optional<int>> pickAnswers;  // default: no choice
    QQueue<std::optional<QDate>> dateAnswers;
    QQueue<std::optional<QString>> numKeyAnswers;  // default: left

    void beep() override { ++beeps; }
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override
    {
        boxes.append({icon, caption, text, buttons, defaultButton});
        return boxAnswers.isEmpty() ? BoxAnswer::Ok : boxAnswers.dequeue();
    }
    bool sure(const SureRequest& request) override
    {
        sures.append(request);
        return sureAnswers.isEmpty() ? true : sureAnswers.dequeue();
    }
    std::optional<int> pick(const PickRequest& request) override
    {
        picks.append(request);
        return pickAnswers.isEmpty() ? std::nullopt : pickAnswers.dequeue();
    }
    std::optional<QDate> pickDate(const QDate& start) override
    {
        dateRequests.append(start);
        return dateAnswers.isEmpty() ? std::nullopt : dateAnswers.dequeue();
    }
    std::optional<QString> numKey(const QString& start, bool showNeg) override
    {
        numKeyRequests.append({start, showNeg});
        return numKeyAnswers.isEmpty() ? std::nullopt : numKeyAnswers.dequeue();
    }
    void processEvents() override {}
    void restoreCursor() override {}
};
