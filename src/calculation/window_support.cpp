/*
 * Helpers the calculation windows share: they add controls to a form already built, size its
 * frame, and put the caption and a run's issues into words. Those that add controls insert into
 * layouts the form must already have, cast to box layouts without a check, so they are called
 * after the form is built. ReportRunIssues takes its text from IssuesText.
 */
#include "calculation/window_support.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include "common/errors.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "common/text_viewer.h"
#include "platform/dialogs.h"

namespace calculation {

QPushButton* AddBarButton(QPushButton* before, const QString& name, const QString& caption) {
    QWidget* bar = before->parentWidget();
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(name);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    b->setAutoDefault(false);
    auto* row = static_cast<QBoxLayout*>(bar->layout());
    // indexOf finds only what sits directly in this layout; for anything else it gives -1, and
    // insertWidget then puts the button at the end.
    row->insertWidget(row->indexOf(before), b);
    return b;
}

QLabel* CaptionLabelOf(QWidget* form, QWidget* control, const QString& name) {
    // The search goes through all levels of the form and relies on the label's buddy link. The
    // first match is renamed and returned; without one the caller gets null.
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            label->setObjectName(name);
            return label;
        }
    }
    return nullptr;
}

void AddInactiveLegend(QWidget* form) {
    auto* page = static_cast<QBoxLayout*>(form->layout());
    auto* row = new QHBoxLayout;
    auto* mark = new QLabel(form);
    mark->setObjectName(QStringLiteral("xDescritivo"));
    mark->setFixedSize(16, 10);
    mark->setStyleSheet(QStringLiteral("background-color: #FF8080; border: 1px solid black"));
    auto* text = new QLabel(QStringLiteral("Itens Inativos"), form);
    text->setObjectName(QStringLiteral("Label11"));
    row->addWidget(mark);
    row->addWidget(text);
    // The stretch takes the spare width, which keeps the mark and its text together at the left.
    row->addStretch();
    page->addLayout(row);
}

void GrowToFit(QWidget* window) {
    // Inside an MDI area the frame around the window is what must be resized; a window standing
    // alone is resized itself.
    QWidget* target = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!target) target = window;
    QSize want = target->sizeHint().expandedTo(target->size());
    // A framed window asks for at least 1012 pixels, one alone for 1000.
    want.setWidth(std::max(want.width(), DesignWidth + (target == window ? 0 : 12)));
    // Applied last, so that the room available wins over the design width: in an area 900 wide,
    // 1012 comes down to 900.
    if (QWidget* area = target->parentWidget()) want = want.boundedTo(area->size());
    if (want != target->size()) target->resize(want);
}

std::optional<common::LookupRequest> RequestOf(const LookupStatement& s) {
    return common::LookupRequest{s.caption, s.sql, s.params};
}

QString WindowCaption(const QString& prefix) {
    return prefix + common::ctx().userMatricula.trimmed() + QStringLiteral(" (") +
           common::ctx().companyShortName + QStringLiteral(") - ") +
           common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString IssuesText(const std::vector<RunIssue>& issues) {
    QStringList lines;
    for (const RunIssue& i : issues) {
        QString kind;
        switch (i.kind) {
            case IssueKind::Cycle:
                kind = QStringLiteral("Estrutura cíclica");
                break;
            case IssueKind::RowLimit:
                kind = QStringLiteral("Estrutura grande demais");
                break;
            case IssueKind::ZeroBatch:
                kind = QStringLiteral("Lote de produção zero");
                break;
            case IssueKind::ValueLimit:
                kind = QStringLiteral("Valor excede o permitido");
                break;
            case IssueKind::Failure:
                kind = QStringLiteral("Cálculo interrompido");
                break;
        }
        // A row limit on product "A1" reads "A1 - Estrutura grande demais: " and the issue's text;
        // an issue without a product starts at its kind.
        lines << (i.product.isEmpty() ? QString() : i.product + QStringLiteral(" - ")) + kind +
                     QStringLiteral(": ") + i.text;
    }
    return lines.join(u'\n');
}

void ReportRunIssues(QWidget* window, const std::vector<RunIssue>& issues) {
    if (issues.empty()) return;
    for (const RunIssue& i : issues) {
        // A lock has no kind of its own: it is a Failure recognised by its exact text, so whatever
        // reports one must use this same message.
        if (i.kind == IssueKind::Failure && i.text == common::RecordLockedMessage) {
            platform::showMessage(common::RecordLockedMessage, platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
            // One message is enough however many issues carry the lock; the viewer below still
            // lists them all.
            break;
        }
    }
    common::ShowText(QStringLiteral("Ocorrências do cálculo"), IssuesText(issues), window);
}

}  // namespace calculation
