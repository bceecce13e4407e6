// The proof page: one sheet, a scrolling column of icons, stats and enlarged art, and Back.
#include "client/home/style_proof.h"

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/pixel_image.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"

namespace {

// An image at a whole multiple of its pixel size in design units, each pixel a sharp square.
// Adds the image "assets/ui/<name>.png" enlarged at the start of the line, or a dim line
// saying that it is not packaged yet.
void add_art(KitBox* col, const QString& name, int factor) {
    const QString file = name + QStringLiteral(".png");
    const QImage image(UiKit::packaged_path(QStringLiteral("assets/ui/") + file));
    // A missing image does not stop the page: the line names the file, such as "ui_panel.png", and
    // the art after it is still added.
    if (image.isNull()) {
        col->add(
            UiKit::label(UiKit::t(QStringLiteral("PROOF_MISSING"), {{"name", file.toStdString()}}),
                         UiKit::SMALL, UiKit::DIM, true));
        return;
    }
    // The factor is applied before scaling to the display: an image 48 pixels wide at factor 2
    // takes px(96).
    auto* w = col->add(new PixelImage(image, QSize(UiKit::px(image.width() * factor),
                                                   UiKit::px(image.height() * factor))),
                       0, Qt::AlignLeft);
    w->setObjectName(name);
}

}  // namespace

// Sets up just the empty layout; rebuild() relies on it being there to receive the page.
StyleProof::StyleProof(QWidget* parent) : Screen(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
}

void StyleProof::showEvent(QShowEvent* event) {
    // The page is built at the first show and kept for later ones; the content is in place before
    // the base class handles the event.
    if (!built_) rebuild();
    Screen::showEvent(event);
}

// Can be called again at any time: the old page is cleared before a new one is added, so pages do
// not pile up.
void StyleProof::rebuild() {
    built_ = true;
    UiKit::clear(this);
    KitPanel* page = UiKit::panel(false, false, true);
    page->setObjectName(QStringLiteral("proof_sheet"));
    layout()->addWidget(page);
    KitBox* sheet = UiKit::sheet(page, UiKit::safe_padding(this));
    sheet->add(UiKit::title(UiKit::t(QStringLiteral("PROOF_TITLE")), UiKit::HEADING));

    // The holder has the stretch of the sheet, so the scrolling column takes the height that the
    // title and Back leave free.
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Constructing the layout with a parent installs it, which is why holder->layout() is valid on
    // the next line.
    new QVBoxLayout(holder);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    sheet->add(holder, 1);
    KitBox* col = UiKit::scroll_column(holder);
    col->add(UiKit::label(UiKit::t(QStringLiteral("PROOF_INTRO")), UiKit::SMALL, UiKit::DIM, true));

    col->add(UiKit::section(UiKit::t(QStringLiteral("PROOF_ICONS"))));
    KitBox* icons = col->add(UiKit::row());
    for (const char* kind : {"materiel", "energy", "command", "vp"}) {
        icons->add(new UiIcon(QString::fromLatin1(kind), Qt::white, 128));
    }
    // Takes up the spare width at the end of the row, keeping the icons together at its start.
    icons->box()->addStretch(1);
    KitBox* stats = col->add(UiKit::row(24));
    stats->add(UiKit::stat(QStringLiteral("materiel"), UiKit::MATERIEL, QStringLiteral("30")));
    stats->add(UiKit::stat(QStringLiteral("energy"), UiKit::ENERGY, QStringLiteral("6")));
    stats->add(UiKit::stat(QStringLiteral("command"), UiKit::COMMAND, QStringLiteral("4")));
    stats->add(UiKit::stat(QStringLiteral("vp"), UiKit::EDGE, QStringLiteral("50")));
    stats->box()->addStretch(1);

    col->add(UiKit::section(UiKit::t(QStringLiteral("PROOF_PORTRAIT"))));
    add_art(col, QStringLiteral("portrait_judge"), 2);
    col->add(UiKit::section(UiKit::t(QStringLiteral("PROOF_PANEL"))));
    add_art(col, QStringLiteral("ui_panel"), 3);
    add_art(col, QStringLiteral("ui_button"), 3);

    // Back only emits the signal and leaves closing to whoever is connected. It is added to the
    // sheet, not to the column, so it does not scroll away.
    KitButton* back = UiKit::button(
        UiKit::t(QStringLiteral("BACK")), [this] { Q_EMIT back_requested(); }, true);
    back->setObjectName(QStringLiteral("back"));
    sheet->add(back);
}
