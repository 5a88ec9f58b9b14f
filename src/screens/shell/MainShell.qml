import QtQuick
import QtQuick.Window
import Tovix

// The page of "/home": thirteen pages kept alive, the one of AppDataProvider's tab index
// shown, the bottom bar and the drawer.
Rectangle {
    id: shell

    property string screenName
    readonly property MainShellState shellState: shellModel
    readonly property alias drawer: drawer

    color: Theme.pageBackground

    // The back key, after the lock and any dialog or popup: the shell's chain.
    function handleBack() {
        return shellModel.handleBack()
    }

    // The pages' headers open the drawer through this.
    function openDrawer() {
        drawer.open()
    }

    MainShellState {
        id: shellModel
    }

    // The indexed stack: all pages built with the shell, only the current one drawn. The page
    // on show is built at once; the others right after the shell's first frame, a little
    // between frames, so that frame does not wait for them. A page shown before it is ready
    // is completed at once.
    Item {
        id: pages
        objectName: "shellPages"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top

        Repeater {
            model: shellModel.pages

            delegate: Item {
                id: slot
                required property int index
                readonly property bool current: index === shellModel.tabIndex
                objectName: "shellPage" + index
                width: pages.width
                height: pages.height
                visible: current

                Loader {
                    id: pageLoader
                    anchors.fill: parent
                    asynchronous: !slot.current

                    function build() {
                        if (status !== Loader.Null)
                            return
                        if (slot.index === ShellPage.Home)
                            sourceComponent = homeStack
                        else
                            source = shellModel.pageSource(slot.index)
                    }
                }

                onCurrentChanged: if (current) pageLoader.build()
                Component.onCompleted: if (current || shellModel.pagesDue) pageLoader.build()

                Connections {
                    target: shellModel
                    function onPagesDueChanged() {
                        pageLoader.build()
                    }
                }
            }
        }

        Component {
            id: homeStack
            PageStackView {
                objectName: "homeNavigator"
                stack: shellModel.homeNavigator
            }
        }
    }

    ShellBottomBar {
        id: bottomBar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        highlighted: shellModel.highlightedItem
        onSelected: (item) => shellModel.setTabIndex(item)
    }

    ShellDrawer {
        id: drawer
        objectName: "shellDrawer"
        shell: shellModel
        height: shell.height
        // Only the shown shell's drawer can be pulled in from the edge.
        interactive: shell.visible
    }

    Connections {
        target: shell
        function onVisibleChanged() {
            if (!shell.visible)
                drawer.close()
        }
    }
}
