function varargout = loading(varargin)
%LOADING  Extended-Langmuir equilibrium loading of each component.
%   q = kelmora.loading(T, P, y) gives q(..., j) = ISOA(j) e_j P y_j / (1 + sum over k of
%   ISOB(k) e_k P y_k), with the van 't Hoff factor e_j = exp(ISOHEAT(j)/RGAS (1/T - 1/293)).
%   T: temperature, K; P: pressure, in the unit the isotherm was fitted in; y: mole fractions,
%   the states along the first dimensions and the components along the last ([S..., count],
%   an n-by-count matrix for n states). T and P expand against the states S. q is
%   [S..., count].
%
%   [q, dq] = kelmora.loading(T, P, y) also gives the analytic derivatives: dq.dT (per K) and
%   dq.dP (per unit of pressure), [S..., count], and dq.dy, [S..., count, count], with
%   dq.dy(i, j, k) the derivative of q(i, j) by y(i, k).
%
%   kelmora.loading(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
%
%   See also kelmora.data_set, kelmora.mass_transfer.
[varargout{1:max(nargout, 1)}] = kelmora.call('loading', varargin{:});
