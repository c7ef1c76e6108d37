/*
 * Chooses the FeedBloc the page works on and turns profile changes, language changes and
 * pull-to-refresh into requests to it. The page's own bloc is created only in componentComplete(),
 * and only if none was given by then, so bloc() can be null before that.
 */
#include "feedpagecontroller.h"
#include "main/approot.h"

#include "data/models/appregions.h"
#include "data/storage/articlelistenprogress.h"
#include "features/feed/feedbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/profilebloc.h"
#include "l10n/l10n.h"

FeedPageController::FeedPageController(QObject *parent)
    : QObject(parent)
{
    connect(&m_refresh, &RefreshWatch::runningChanged, this, &FeedPageController::refreshingChanged);
}

FeedPageController::~FeedPageController() = default;

QStringList FeedPageController::regionList(const std::optional<QString> &region)
{
    if (!region)
        return {};
    const std::optional<QString> normalized = AppRegions::normalize(*region);
    return normalized ? QStringList{*normalized} : QStringList{};
}

// QML calls this once the initial properties are set, so m_given is already known. The filters are
// stored before connecting, giving onProfileChanged() something to compare with. A given bloc is
// not loaded here.
void FeedPageController::componentComplete()
{
    m_complete = true;
    AppRoot::current().get<ArticleListenProgress>().ensureLoaded();
    ProfileBloc &profile = AppRoot::current().profile();
    m_categories = profile.state().selectedCategories;
    m_region = profile.state().preferredRegion.value_or(QString());
    connect(&profile, &BlocBase::stateChanged, this, &FeedPageController::onProfileChanged);
    connect(&AppRoot::current().language(), &LanguageBloc::languageCodeChanged, this,
            &FeedPageController::onLanguageChanged);
    if (!m_given) {
        m_own = new FeedBloc(this);
        m_own->loadFor(AppRoot::current().get<L10n>().language(), m_categories,
                       regionList(profile.state().preferredRegion));
        Q_EMIT blocChanged();
    }
}

void FeedPageController::setFeedBloc(FeedBloc *bloc)
{
    if (bloc == m_given)
        return;
    // Ends the wait on the previous bloc, whose answer no longer concerns this page.
    m_refresh.finish();
    m_given = bloc;
    Q_EMIT blocChanged();
}

FeedBloc *FeedPageController::bloc() const
{
    // m_given turns null by itself when the given bloc is destroyed; the page's own one then
    // serves, if it exists.
    return m_given ? m_given.data() : m_own;
}

void FeedPageController::onProfileChanged()
{
    const ProfileState &state = AppRoot::current().profile().state();
    const QString region = state.preferredRegion.value_or(QString());
    // Compares buffers, not texts: an untouched list still shares its buffer with m_categories,
    // while an equal list built anew does not and triggers a refresh. Holding the copy keeps the
    // old address from being reused.
    const bool newCategories = state.selectedCategories.constData() != m_categories.constData()
                               || state.selectedCategories.size() != m_categories.size();
    const bool newRegion = region != m_region;
    m_categories = state.selectedCategories;
    m_region = region;
    if ((newCategories || newRegion) && bloc())
        bloc()->refreshFor(AppRoot::current().get<L10n>().language(), m_categories, regionList(state.preferredRegion));
}

void FeedPageController::onLanguageChanged(const QString &code)
{
    // The language only: the controller reads the filters itself and shows its loading state.
    if (FeedBloc *b = bloc())
        b->load(code);
}

void FeedPageController::refresh()
{
    FeedBloc *b = bloc();
    // The watch starts before the request so that a quick answer is not missed; if it does not
    // start, no request is sent.
    const bool started = m_refresh.start(
        b,
        [b] {
            const auto status = b->status();
            return status == FeedBloc::Status::Loaded || status == FeedBloc::Status::Error;
        },
        &FeedBloc::refreshSettled);
    // Passes no filters, so the bloc reads them from the profile itself.
    if (started)
        b->refresh(AppRoot::current().get<L10n>().language());
}
