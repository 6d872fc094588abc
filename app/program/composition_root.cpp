/*
 * MakePanels builds the main window's panels and returns them as one MainPanels value, each field
 * owning its object. The configuration manager is made before the dialogs that take it by
 * reference. Only afterwards is its ownership moved into the panels, so the reference stays valid.
 * The prompt argument is not used here.
 */
#include "program/composition_root.h"

#include "codedef/config_code_definition.h"
#include "codedef/image/config_img_quality.h"
#include "codedef/output/config_process_interface.h"
#include "codedef/write_configuration.h"
#include "config/config_dialogs.h"
#include "config/config_function_test.h"
#include "config/config_manager.h"
#include "config/config_task_buttons.h"
#include "config/config_trigger_setting.h"
#include "connection/bookmark.h"
#include "controls/color_list_box_log.h"
#include "settings/config_sensor.h"
#include "settings/global_settings_host.h"
#include "view/background_statics.h"
#include "view/image_store.h"
#include "view/image_view_service.h"
#include "view/monitor_mode.h"
#include "view/service_report.h"
#include "view/test_results.h"
#include "view/window_controls.h"

// Each layer adds its objects here as it lands; a layer that is not built
// yet leaves its pointers null and the main window skips them.
MainPanels MakePanels(Prompt& /*prompt*/) {
    // Fields never set here stay null, and the main window skips them.
    MainPanels panels;
    panels.messageList = std::make_unique<ColorListBoxLog>();
    panels.imageView = std::make_unique<ImageView>();
    panels.connectionPanel = std::make_unique<CBookmark>();
    panels.monitor = std::make_unique<CMonitorMode>();
    panels.service = std::make_unique<CServiceReport>();
    panels.results = std::make_unique<CTestResults>();
    panels.imageStore = std::make_unique<ImageStore>();
    panels.balloon = std::make_unique<BalloonTip>();
    panels.colourSettings = std::make_unique<ColourSettings>();
    panels.codeDefinition = std::make_unique<CConfigCodeDefinition>();
    panels.imageQuality = std::make_unique<CConfigImgQuality>();
    panels.processInterface = std::make_unique<CConfigProcessInterface>();
    // Held in a local first: CConfigDialogs needs a reference to it, and moving it into panels
    // afterwards leaves the referenced object in place.
    auto configManager = std::make_unique<CConfigManager>();
    panels.configDialogs = std::make_unique<CConfigDialogs>(*configManager);
    // The move comes after configDialogs is built, so the reference is taken from a live object.
    panels.configManager = std::move(configManager);
    panels.sensorSettings = std::make_unique<CGlobalSettingsHost>();
    panels.sensorPanel = std::make_unique<CConfigSensor>();
    // config/ writes the configuration with the code definition's writer.
    panels.trigger = std::make_unique<CConfigTriggerSetting>(&WriteConfiguration);
    panels.functionTest = std::make_unique<CConfigFunctionTest>();
    panels.taskButtons = std::make_unique<CConfigTaskButtons>();
    panels.backgrounds = std::make_unique<WindowBackgrounds>();
    panels.staticTexts = std::make_unique<WindowStaticTexts>();
    // The unique_ptrs move out with the struct; the caller becomes the only owner.
    return panels;
}
