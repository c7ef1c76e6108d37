pragma Singleton
import QtQuick

// Opens dialogs from anywhere. The window's frame sets `backdrop` to the item holding every
// page, which dialogs draw blurred behind themselves.
QtObject {
    property Item backdrop: null

    // Loaded by address: naming the type here would make the module import itself through
    // this singleton. On the first dialog, so its blur is not loaded before the first frame.
    property Component blurredDialog: null

    // Shows builder's content centred over the blurred page and returns the dialog; connect
    // to its finished(result) signal for the outcome (undefined when dismissed).
    function showBlurredDialog(context, builder, properties, dismissible) {
        if (!blurredDialog)
            blurredDialog = Qt.createComponent(Qt.resolvedUrl("BlurredDialog.qml"));
        const dialog = blurredDialog.createObject(context, {
            builder: builder,
            builderProperties: properties || {},
            backdrop: backdrop,
            dismissible: dismissible !== false,
            destroyOnClose: true
        });
        dialog.open();
        return dialog;
    }
}
