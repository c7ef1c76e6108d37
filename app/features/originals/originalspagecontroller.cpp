/*
 * Starts a pull-to-refresh by tying a watch to the shared originals bloc and then asking that bloc
 * to reload in the interface language.
 */
#include "originalspagecontroller.h"
#include "main/approot.h"

#include "features/originals/originalsbloc.h"
#include "l10n/l10n.h"

OriginalsPageController::OriginalsPageController(QObject *parent)
    : QObject(parent)
{
    connect(&m_refresh, &RefreshWatch::runningChanged, this, &OriginalsPageController::refreshingChanged);
}

void OriginalsPageController::refresh()
{
    OriginalsBloc *bloc = &AppRoot::current().originals();
    const bool started = m_refresh.start(
        bloc,
        [bloc] {
            const auto status = bloc->status();
            return status == OriginalsBloc::Status::Loaded || status == OriginalsBloc::Status::Error;
        },
        &OriginalsBloc::loadSettled);
    // The watch is set up before the load, so a load that settles at once is still noticed.
    if (started)
        bloc->refresh(AppRoot::current().get<L10n>().language());
}
