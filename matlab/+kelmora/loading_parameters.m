function varargout = loading_parameters(varargin)
%LOADING_PARAMETERS  The loadings and their derivatives by the isotherm's parameters.
%   [q, d] = kelmora.loading_parameters(T, P, y) gives q as kelmora.loading(T, P, y) does
%   ([S..., count], the same values) and the derivatives of the loadings by the isotherm's
%   stored parameters ISOA, ISOB and ISOHEAT of each component, for fitting them to measured
%   loadings: d.dISOA, d.dISOB and d.dISOHEAT, each [S..., count, count], with
%   d.dISOA(i, j, k) the derivative of q(i, j) by ISOA of component k (zero for k ~= j); per
%   unit of ISOA and of ISOB, and per J/mol of ISOHEAT. T, P and y as for kelmora.loading.
%
%   kelmora.loading_parameters(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
%
%   See also kelmora.loading, kelmora.data_set.
[varargout{1:max(nargout, 1)}] = kelmora.call('loading_parameters', varargin{:});
