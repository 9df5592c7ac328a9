// The tree list's item model under the toolkit's model tester. It is built into the tests'
// support library only, so the program itself does not link the toolkit's test library.
#include "platform/gui/TreeListView.h"

#include <QAbstractItemModelTester>
#include <QString>

std::string TcxTreeList::CheckItemModel()
{
    HandleNeeded();
    static std::string* failures = nullptr;
    std::string found;
    failures = &found;
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (failures && t != QtDebugMsg && failures->empty()) *failures = FromQString(m);
    });
    {
        QAbstractItemModelTester tester(View()->ItemModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
        // The tester watches the model while the tree changes under it.
        TcxTreeListNode* n = Add();
        n->AddChild();
        n->MoveTo(TopNode(), tlamInsert);
        n->Delete();
    }
    qInstallMessageHandler(old);
    failures = nullptr;
    return found;
}
