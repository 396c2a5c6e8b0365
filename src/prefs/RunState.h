#pragma once

// The plain fields of the settings: flags and counters of one run that start from these values
// at every launch. Nothing here goes through LocalStorage, so none of it is ever written to
// disk; the mode menu's isPauseScreenOpen belongs here, read by the canvas and the board screen.
struct RunState {
    bool isCapLockOn = false;
    int iAdShowCounter = 0;
    int iAdCount = 0;
    bool isShowDotsLine = false;
    bool isPauseScreenOpen = false;
    int iMaxPointInAlph = 8;
    int iCollectPointCountInAlph = 0;
    int iWrongQusCount = 0;
    bool bTapOnMoreButton = false;
    bool bTapOnPlayButton = false;
    bool bTapOnReadButton = false;
    bool bTapOnBigWriteButton = false;
    bool bTapOnSmallWriteButton = false;
    bool bTapOnSpellButton = false;
    bool bTapOnCardButton = false;
    bool bTapOnMatchButton = false;
    bool bTapOnBoardButton = false;
    bool bTapOnAutoPlayButton = false;
};
