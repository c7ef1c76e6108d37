/*
 * Chooses the bloc the segments page works with and decides when it loads. componentComplete()
 * adopts a bloc set before it, or else creates one, and starts the first load. From then on a
 * changed language or reload() asks for further loads; both do nothing while m_bloc is null.
 */
#include "segmentspagecontroller.h"
#include "main/approot.h"

#include "features/profile/languagebloc.h"
#include "features/segments/segmentsbloc.h"

SegmentsPageController::SegmentsPageController(QObject *parent)
    : QObject(parent)
{
}

SegmentsPageController::~SegmentsPageController()
{
    m_spin.cancel();
    // A given bloc is left open.
    if (m_bloc && m_ownsBloc)
        m_bloc->close();
}

void SegmentsPageController::setSegmentsBloc(SegmentsBloc *bloc)
{
    if (bloc == m_given || m_bloc)
        return;
    m_given = bloc;
    Q_EMIT blocChanged();
}

void SegmentsPageController::componentComplete()
{
    LanguageBloc &language = AppRoot::current().language();
    m_language = language.languageCode();
    connect(&language, &LanguageBloc::languageCodeChanged, this, &SegmentsPageController::onLanguageChanged);
    if (m_given) {
        m_bloc = m_given;
    } else {
        m_bloc = new SegmentsBloc(this);
        m_ownsBloc = true;
    }
    Q_EMIT blocChanged();
    m_bloc->load(m_language);
}

void SegmentsPageController::onLanguageChanged(const QString &code)
{
    if (code == m_language || !m_bloc)
        return;
    m_language = code;
    m_bloc->load(code);
}

void SegmentsPageController::reload()
{
    if (!m_bloc)
        return;
    m_bloc->load(AppRoot::current().language().languageCode());
    // A reload during the spin restarts the 700 ms; the flag is then already true and is not
    // announced again.
    m_spin.cancel();
    m_spin = AppRoot::current().scheduler().singleShot(kSpin, this, [this] {
        m_refreshing = false;
        Q_EMIT refreshingChanged();
    });
    if (!m_refreshing) {
        m_refreshing = true;
        Q_EMIT refreshingChanged();
    }
}
