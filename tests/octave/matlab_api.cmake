# The MEX gateway's source names only functions, types and constants of the C API that
# MATLAB's mex and Octave's mkoctfile --mex both have, so that the one source builds with
# either. Called by CTest with -DSOURCE. The list is MATLAB's documented C Matrix API and
# C MEX API names that the gateway may use; a name outside it fails the test, naming it.
cmake_minimum_required(VERSION 3.25)
set(allowed
    mexFunction mexErrMsgIdAndTxt mexCallMATLAB mexLock mexUnlock mexAtExit
    mxArray mwSize mwIndex mxREAL mxDOUBLE_CLASS
    mxGetPr mxGetDoubles mxGetScalar mxGetString mxGetM mxGetNumberOfDimensions
    mxGetDimensions mxGetNumberOfElements mxGetClassName mxGetProperty
    mxIsClass mxIsChar mxIsDouble mxIsComplex mxIsSparse
    mxCreateUninitNumericArray mxCreateStructMatrix mxCreateCellMatrix mxCreateString
    mxCreateDoubleScalar mxCreateDoubleMatrix mxSetFieldByNumber mxSetCell mxDestroyArray)
file(READ ${SOURCE} text)
# Comments aside: only code counts.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
string(REGEX MATCHALL "[^A-Za-z0-9_](mx|mex|mw)[A-Z][A-Za-z0-9_]*" used "${text}")
set(unknown "")
foreach(u IN LISTS used)
    string(SUBSTRING "${u}" 1 -1 name)
    if(NOT name IN_LIST allowed AND NOT name IN_LIST unknown)
        list(APPEND unknown ${name})
    endif()
endforeach()
if(unknown)
    message(FATAL_ERROR "${SOURCE} uses names outside the C API MATLAB and Octave share: ${unknown}")
endif()
list(LENGTH used n)
if(n LESS 20)
    message(FATAL_ERROR "${SOURCE}: only ${n} uses of the MEX API found: the scan reads nothing")
endif()
