#include "modMain.h"

#include <QApplication>
#include <QWidget>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "server/startup/Startup.h"

namespace pelmora {

int RunServer() {
    // Any start-up failure: one message box with the system's wording, then the end.
    if (Status started = RunStartup(process::ProgramFolder(), process::CurrentFolder()); !started) {
        ShowMessage(started.failure().description);
        return 1;
    }
    QWidget status;
    status.setWindowTitle(QStringLiteral("QVO NET-3a Status"));
    status.move(200 / 15, 200 / 15);
    status.show();
    return QApplication::exec();
}

} // namespace pelmora
